/*
 * Turns one line of UTF-8 text into a coverage Field with FreeType. Each code point is decoded,
 * kerned against the previous glyph, rendered unhinted at the pen's sub-pixel offset and kept as a
 * PlacedGlyph. The union of the glyph boxes then fixes the field size, and the glyphs are merged
 * into it by maximum. One FreeType library, made on first use, serves every Font. sizeForWidth
 * measures one rendering at a probe size and scales it linearly.
 */
#include "tools/pictures/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

FT_Library library() {
    // A function-local static is initialised once; if FT_Init_FreeType fails, the throw leaves it
    // uninitialised, so the next call tries again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType could not be initialised");
        return l;
    }();
    return lib;
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the count of continuation bytes. For "é" (0xC3 0xA9): extra is 1, cp
        // starts at 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        // A sequence cut off by the end of the string keeps only the bits gathered so far.
        for (; extra > 0 && i < s.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

struct PlacedGlyph {
    int x, y, w, h;  // top-left relative to the pen origin on the baseline
    std::vector<unsigned char> coverage;
};

}  // namespace

Font::Font(const std::string& file) : path(file) {
    if (FT_New_Face(library(), file.c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot open the font '" + file + "'");
}

Font::~Font() { FT_Done_Face(face); }

Field Font::line(const std::string& text, float pixelSize, float tracking, int margin) const {
    // The size is in 26.6 fixed point, and at 72 dpi points equal pixels, so 13 px becomes 832.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
    std::vector<PlacedGlyph> glyphs;
    long pen = 0;  // 26.6
    FT_UInt previous = 0;
    for (char32_t cp : decodeUtf8(text)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
        }
        // Only the fractional part of the pen goes to the transform, and the whole pixels are
        // added to x below. For pen 200: 3 whole pixels plus 8/64 = 0.125 px.
        FT_Vector delta{pen & 63, 0};
        FT_Set_Transform(face, nullptr, &delta);
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            throw std::runtime_error("cannot render a glyph of '" + path + "'");
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // bitmap_top counts upward from the baseline, so ink above the baseline gets negative y.
        PlacedGlyph g{static_cast<int>(pen >> 6) + slot->bitmap_left, -slot->bitmap_top,
                      static_cast<int>(bm.width), static_cast<int>(bm.rows), {}};
        g.coverage.resize(static_cast<size_t>(g.w) * g.h);
        for (int y = 0; y < g.h; ++y)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.w, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.w);
        // Glyphs without ink, such as a space, add no box but still advance the pen.
        if (g.w > 0 && g.h > 0) glyphs.push_back(std::move(g));
        pen += slot->advance.x + std::lround(tracking * 64.0f);
        previous = index;
    }
    // Resets the transform so the face is not left shifted by the last glyph's offset.
    FT_Set_Transform(face, nullptr, nullptr);
    // With no ink at all, the result is an empty square of 2 * margin + 1 pixels.
    if (glyphs.empty()) return Field(2 * margin + 1, 2 * margin + 1);

    int x0 = glyphs[0].x, y0 = glyphs[0].y, x1 = x0, y1 = y0;
    for (const PlacedGlyph& g : glyphs) {
        x0 = std::min(x0, g.x);
        y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x + g.w);
        y1 = std::max(y1, g.y + g.h);
    }
    Field out(x1 - x0 + 2 * margin, y1 - y0 + 2 * margin);
    for (const PlacedGlyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                float& dst = out.at(g.x - x0 + margin + x, g.y - y0 + margin + y);
                // Where glyphs overlap, the maximum is kept, so coverage never exceeds 1.
                dst = std::max(dst, g.coverage[static_cast<size_t>(y) * g.w + x] / 255.0f);
            }
    return out;
}

// The probe renders with margin 0, and tracking scales with it. If 200 px inks 1000 px, a 500 px
// target gives 100. Empty text inks 1 px.
float Font::sizeForWidth(const std::string& text, float width, float trackingPerEm) const {
    const float probe = 200.0f;
    const float inked = static_cast<float>(line(text, probe, trackingPerEm * probe).width());
    return probe * width / inked;
}
