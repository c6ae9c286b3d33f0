/*
 * Collects thumbnails, then draws them all onto one page. Each add turns its input into an opaque
 * thumbnail no larger than the cell's picture area and stores it in entries with its label. write
 * sizes the page from the entry count and the layout, centres each thumbnail in its cell, sets its
 * label beneath it and saves the page as an RGB PNG.
 */
#include "tools/pictures/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/Font.h"
#include "tools/pictures/PngFile.h"

void ContactSheet::add(const Picture& p) {
    const Canvas& c = p.canvas;
    const int thumbW = layout.thumbWidth, thumbH = layout.thumbHeight;
    // Fits the cell while keeping the aspect ratio: 1920x1080 into 272x153 compares 293760 with
    // 293760, takes the else branch and gets w = 1920 * 153 / 1080 = 272.
    int w = thumbW, h = thumbH;
    if (c.height() == 1) h = 24;
    else if (c.width() * thumbH > c.height() * thumbW) h = std::max(1, c.height() * thumbW / c.width());
    else w = std::max(1, c.width() * thumbH / c.height());
    // A one-row picture is shrunk to w by 1, and its single row is repeated down a 24-pixel band.
    Canvas small = c.height() == 1 ? c.shrunk(w, 1) : c.shrunk(w, h);
    Canvas thumb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sy = c.height() == 1 ? 0 : y;
            Colour colour = small.colour(x, sy);
            if (p.channels == 4) {
                // Flattens alpha over 8-pixel grey squares: premultiplied colour plus the checker
                // grey times (1 - alpha).
                const float checker = ((x / 8 + y / 8) % 2) ? 0.32f : 0.22f;
                colour += Colour(checker) * (1.0f - small.alpha(x, sy));
            }
            thumb.set(x, y, colour, 1.0f);
        }
    const std::string size = std::to_string(c.width()) + "x" + std::to_string(c.height());
    add(p.name + "  " + size + (p.channels == 4 ? " RGBA" : " RGB"), thumb);
}

void ContactSheet::add(const std::string& label, const Canvas& c, const Colour& labelColour) {
    const int thumbW = layout.thumbWidth, thumbH = layout.thumbHeight;
    // A picture that already fits is stored at its own size and never enlarged.
    if (c.width() <= thumbW && c.height() <= thumbH) {
        entries.push_back({label, labelColour, c});
        return;
    }
    int w = thumbW, h = thumbH;
    if (c.width() * thumbH > c.height() * thumbW) h = std::max(1, c.height() * thumbW / c.width());
    else w = std::max(1, c.width() * thumbH / c.height());
    entries.push_back({label, labelColour, c.shrunk(w, h)});
}

void ContactSheet::write(const std::string& path) const {
    // At least one column, so an empty sheet still divides safely; the rows round up, so 14
    // entries in 6 columns make 3 rows.
    const int columns = std::max(1, std::min(layout.columns, count()));
    const int rows = (count() + columns - 1) / columns;
    const int cellW = layout.thumbWidth + layout.gap, cellH = layout.thumbHeight + layout.labelBand;
    Canvas sheet(columns * cellW + layout.gap, rows * cellH + layout.gap);
    sheet.fill(Colour(0.085f, 0.085f, 0.1f));
    Font labels(font);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int cx = layout.gap + static_cast<int>(i % columns) * cellW;
        const int cy = layout.gap + static_cast<int>(i / columns) * cellH;
        const Entry& e = entries[i];
        // Centres a thumbnail smaller than the picture area inside its cell.
        const int ox = cx + (layout.thumbWidth - e.thumb.width()) / 2;
        const int oy = cy + (layout.thumbHeight - e.thumb.height()) / 2;
        for (int y = 0; y < e.thumb.height(); ++y)
            for (int x = 0; x < e.thumb.width(); ++x) sheet.set(ox + x, oy + y, e.thumb.colour(x, y), 1.0f);
        // The label goes 6 pixels below the picture area, laid through the clipping offset version
        // of over.
        sheet.over(labels.line(e.label, layout.labelSize), cx, cy + layout.thumbHeight + 6, e.labelColour);
    }
    PngFile::write(path, sheet, 3, false);
}
