#pragma once
// Every picture of the production, in a fixed order: draws them one after another and writes
// each as it is done; optionally lays them all out on a contact sheet.
#include <string>

#include "tools/pictures/PictureSource.h"

class PictureSet {
public:
    explicit PictureSet(const PictureSource& source) : src(source) {}

    // Writes every picture into `dir`, and the contact sheet when `sheetPath` is not empty.
    // Returns how many pictures were written; throws std::runtime_error on failure.
    int writeAll(const std::string& dir, const std::string& sheetPath) const;
    // Writes the launcher's logo as XPM source.
    void writeLauncherLogo(const std::string& path) const;

private:
    const PictureSource& src;
};
