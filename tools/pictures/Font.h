#pragma once
// One TrueType face rasterised by FreeType: lines of text become anti-aliased coverage masks,
// kerned by the font's own pairs and placed at sub-pixel positions.
#include <string>

#include "tools/pictures/Field.h"

struct FT_FaceRec_;

class Font {
public:
    // Opens the face; throws std::runtime_error naming the file when it cannot.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Coverage of one line of UTF-8 text set at `pixelSize` (the em size), with `tracking` extra
    // pixels after every letter. Cropped to the ink, with `margin` empty pixels on every side.
    Field line(const std::string& text, float pixelSize, float tracking = 0.0f, int margin = 0) const;

    // The pixel size at which `text` inks exactly `width` pixels (tracking scales with the size).
    float sizeForWidth(const std::string& text, float width, float trackingPerEm = 0.0f) const;

private:
    FT_FaceRec_* face = nullptr;
    std::string path;
};
