#include "tools/pictures/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/Font.h"
#include "tools/pictures/PngFile.h"

namespace {
const int kColumns = 6;
const int kThumbW = 272, kThumbH = 153;
const int kCellW = 288, kCellH = 196;
}  // namespace

void ContactSheet::add(const Picture& p) {
    const Canvas& c = p.canvas;
    int w = kThumbW, h = kThumbH;
    if (c.height() == 1) h = 24;
    else if (c.width() * kThumbH > c.height() * kThumbW) h = std::max(1, c.height() * kThumbW / c.width());
    else w = std::max(1, c.width() * kThumbH / c.height());
    Canvas small = c.height() == 1 ? c.shrunk(w, 1) : c.shrunk(w, h);
    Canvas thumb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sy = c.height() == 1 ? 0 : y;
            Colour colour = small.colour(x, sy);
            if (p.channels == 4) {
                const float checker = ((x / 8 + y / 8) % 2) ? 0.32f : 0.22f;
                colour += Colour(checker) * (1.0f - small.alpha(x, sy));
            }
            thumb.set(x, y, colour, 1.0f);
        }
    const std::string size = std::to_string(c.width()) + "x" + std::to_string(c.height());
    entries.push_back({p.name + "  " + size + (p.channels == 4 ? " RGBA" : " RGB"), std::move(thumb)});
}

void ContactSheet::write(const std::string& path) const {
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * kCellW + 16, rows * kCellH + 16);
    sheet.fill(Colour(0.085f, 0.085f, 0.1f));
    Font font(src.font("text"));
    for (size_t i = 0; i < entries.size(); ++i) {
        const int cx = 16 + static_cast<int>(i % kColumns) * kCellW;
        const int cy = 16 + static_cast<int>(i / kColumns) * kCellH;
        const Entry& e = entries[i];
        const int ox = cx + (kThumbW - e.thumb.width()) / 2, oy = cy + (kThumbH - e.thumb.height()) / 2;
        for (int y = 0; y < e.thumb.height(); ++y)
            for (int x = 0; x < e.thumb.width(); ++x) sheet.set(ox + x, oy + y, e.thumb.colour(x, y), 1.0f);
        const Field text = font.line(e.label, 11.0f);
        Field label(sheet.width(), sheet.height());
        label.stampMax(text, static_cast<float>(cx), static_cast<float>(cy + kThumbH + 6));
        sheet.over(label, Colour(0.8f, 0.82f, 0.86f));
    }
    PngFile::write(path, sheet, 3, false);
}
