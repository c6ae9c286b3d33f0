#pragma once
#include <string>

#include "demosys/loader/ProgressBar.h"

class Texture;

// The production's loading screen: a background picture over which a second picture is revealed
// from the left in thirteen steps as loading advances. When either picture cannot be loaded the
// plain bar is drawn instead. Owns both textures.
class BrimlockProgressBar : public ProgressBar {
public:
    BrimlockProgressBar() = default;
    ~BrimlockProgressBar() override;

    // Loads both pictures and lists them for the packing script.
    void loadData() override;
    void draw() override;

    // Quads drawn for the reveal picture at the current tick count.
    int revealSteps() const;

    static const char* const BackgroundFile;
    static const char* const RevealFile;

private:
    Texture* loadPicture(const std::string& path);

    Texture* background = nullptr;
    Texture* reveal = nullptr;
};
