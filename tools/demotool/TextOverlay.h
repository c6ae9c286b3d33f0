#pragma once
// Lines of text over the picture, for the development player: printable ASCII rasterised once by
// FreeType from a monospaced TrueType face into one texture, drawn as quads on a dark band in
// window pixels. Restores the GL state it changes. Needs a current GL context; owns its texture.
#include <string>
#include <vector>

class TextOverlay {
public:
    // False (and draws nothing later) when the font cannot be read; `error` says why.
    bool init(const std::string& fontPath, int pixelSize, std::string& error);
    ~TextOverlay();

    // Draws `lines` from the top-left corner of a width x height window; a line starting with '!'
    // is drawn in red without the '!'.
    void draw(const std::vector<std::string>& lines, int width, int height);

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int w = 0, h = 0, left = 0, top = 0;
    };
    unsigned int texture = 0;
    int cellWidth = 0, lineHeight = 0, ascent = 0;
    Glyph glyphs[128];
};
