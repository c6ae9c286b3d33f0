/*
 * Builds a glyph atlas once in init and draws text from it in draw. init rasterises character
 * codes 32 to 126 with FreeType, packs them into one 512 x 512 single-channel texture and records
 * each glyph's size, bearing and texture rectangle; draw lays the lines out on a fixed cell grid
 * from those records. The glyph table is indexed by character code, so codes that were never
 * loaded keep zero-sized glyphs and draw nothing. draw does nothing until init has made the
 * texture.
 */
#include "tools/demotool/TextOverlay.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {
const int kAtlas = 512;
}

bool TextOverlay::init(const std::string& fontPath, int pixelSize, std::string& error) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // library starts null, so it is released only when initialisation set it; a failed face load
    // still leaves the library to free.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &face)) {
        if (library)
            FT_Done_FreeType(library);
        error = "cannot read the font '" + fontPath + "'";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType size metrics are in 26.6 fixed point; shifting right by 6 gives whole pixels.
    ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    std::vector<unsigned char> atlas(kAtlas * kAtlas, 0);
    int x = 1, y = 1, rowHeight = 0;
    for (int c = 32; c < 127; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER))
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // Glyphs are packed left to right with a 1-pixel gap; when the next one would not fit,
        // packing moves to a new row below the tallest glyph of the current row.
        if (x + w + 1 >= kAtlas) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        // When the atlas is full the remaining characters are left out and keep zero-sized glyphs.
        if (y + h + 1 >= kAtlas)
            break;
        for (int r = 0; r < h; ++r)
            std::copy(bm.buffer + r * bm.pitch, bm.buffer + r * bm.pitch + w, &atlas[(y + r) * kAtlas + x]);
        Glyph& g = glyphs[c];
        g.w = w;
        g.h = h;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.u0 = static_cast<float>(x) / kAtlas;
        g.v0 = static_cast<float>(y) / kAtlas;
        g.u1 = static_cast<float>(x + w) / kAtlas;
        g.v1 = static_cast<float>(y + h) / kAtlas;
        // The widest advance becomes the cell width used for every character in draw, which suits
        // a monospaced face.
        cellWidth = std::max(cellWidth, static_cast<int>(face->glyph->advance.x >> 6));
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    GLint previous = 0;
    // The previous binding is saved and restored so that loading the atlas does not disturb the
    // caller's texture state.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The atlas is one byte a pixel, so unpack alignment 1 keeps the rows tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kAtlas, kAtlas, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.data());
    // Nearest filtering keeps glyph edges exact, since each quad is drawn at its glyph's own pixel
    // size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return true;
}

TextOverlay::~TextOverlay() {
    if (texture)
        glDeleteTextures(1, &texture);
}

void TextOverlay::draw(const std::vector<std::string>& lines, int width, int height) {
    if (!texture || lines.empty())
        return;
    size_t longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, l.size());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint program = 0;
    // The current program is not part of the attribute stack, so it is saved here and restored by
    // hand before glPopAttrib.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);  // y down, in pixels
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const int margin = 6;
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.6f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    // The band is the longest line's length times cellWidth plus a margin on each side: 10
    // characters at cellWidth 9 give 102 pixels.
    glVertex2i(static_cast<int>(longest) * cellWidth + 2 * margin, 0);
    glVertex2i(static_cast<int>(longest) * cellWidth + 2 * margin, static_cast<int>(lines.size()) * lineHeight + 2 * margin);
    glVertex2i(0, static_cast<int>(lines.size()) * lineHeight + 2 * margin);
    glEnd();

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // MODULATE with an alpha-only texture takes the colour from glColor and the coverage from the
    // glyph.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const bool alert = !line.empty() && line[0] == '!';
        if (alert) {
            line.erase(0, 1);
            glColor4f(1.0f, 0.35f, 0.3f, 1.0f);
        } else {
            glColor4f(1, 1, 1, 1);
        }
        // Each line's baseline sits ascent below its top; a glyph's quad starts bitmap_top above
        // the baseline and bitmap_left right of the pen, which advances one cell per character.
        const int baseline = margin + static_cast<int>(i) * lineHeight + ascent;
        int x = margin;
        for (char ch : line) {
            // Bytes at or above 128 are drawn as '?'.
            const int c = static_cast<unsigned char>(ch) < 128 ? ch : '?';
            const Glyph& g = glyphs[c];
            const int left = x + g.left, top = baseline - g.top;
            glTexCoord2f(g.u0, g.v0);
            glVertex2i(left, top);
            glTexCoord2f(g.u1, g.v0);
            glVertex2i(left + g.w, top);
            glTexCoord2f(g.u1, g.v1);
            glVertex2i(left + g.w, top + g.h);
            glTexCoord2f(g.u0, g.v1);
            glVertex2i(left, top + g.h);
            x += cellWidth;
        }
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glUseProgram(static_cast<GLuint>(program));
    glPopAttrib();
}
