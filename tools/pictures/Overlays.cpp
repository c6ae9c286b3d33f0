/*
 * Draws the overlays at 1280 by 720. Each is layered with Canvas::over from distance masks made by
 * Shapes::mask, text masks from the "mono" font, or a direct per-pixel loop. Fonts and colours are
 * looked up by name in the PictureSource, which throws when one is absent. draw hands each canvas
 * to the sink as four channels without dithering.
 */
#include "tools/pictures/Overlays.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/pictures/Font.h"
#include "tools/pictures/Shapes.h"

namespace {

const float kDim = 0.55f;  // opacity of the black outside a window

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Canvas Overlays::framed(float x0, float y0, float x1, float y1, bool ticksHorizontal, const char* ratio) const {
    const int w = Width, h = Height;
    Canvas c(w, h);
    // The window's box distance is negated, so the mask covers what lies outside the window.
    const Field outside = Shapes::mask(w, h, [&](float x, float y) {
        return -Shapes::box(x, y, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f);
    });
    c.over(outside, Colour(0.0f), kDim);

    const float arm = 44.0f, t = 1.5f, cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const Field lines = Shapes::mask(w, h, [&](float x, float y) {
        float d = 1e9f;
        // Corner brackets, a little inside the window.
        const float bx[2] = {x0 + 10.0f, x1 - 10.0f}, by[2] = {y0 + 10.0f, y1 - 10.0f};
        // i picks the left or right corner and j the top or bottom one. sx and sy point both arms
        // inward, so at the top-left the arms run +x and +y from (x0 + 10, y0 + 10).
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const float sx = i == 0 ? 1.0f : -1.0f, sy = j == 0 ? 1.0f : -1.0f;
                d = std::min(d, Shapes::segment(x, y, bx[i], by[j], bx[i] + sx * arm, by[j], t));
                d = std::min(d, Shapes::segment(x, y, bx[i], by[j], bx[i], by[j] + sy * arm, t));
            }
        // Centre cross with an open middle.
        d = std::min(d, Shapes::segment(x, y, cx - 22.0f, cy, cx - 8.0f, cy, 0.75f));
        // The cross's arms start 8 px from the centre, which leaves the middle open.
        d = std::min(d, Shapes::segment(x, y, cx + 8.0f, cy, cx + 22.0f, cy, 0.75f));
        d = std::min(d, Shapes::segment(x, y, cx, cy - 22.0f, cx, cy - 8.0f, 0.75f));
        d = std::min(d, Shapes::segment(x, y, cx, cy + 8.0f, cx, cy + 22.0f, 0.75f));
        // Ticks on the outside of the two long edges: every 16 px, every fourth longer.
        if (ticksHorizontal) {
            // Each pixel tests only the tick nearest to it. k counts from the centre, so the
            // centre tick is long. At x = cx + 70: k = round(4.375) = 4, a 12 px tick at cx + 64.
            const float k = std::round((x - cx) / 16.0f), tx = cx + 16.0f * k;
            const float len = (static_cast<int>(std::fabs(k)) % 4 == 0) ? 12.0f : 5.0f;
            // Ticks stop 70 px short of the corners, clear of the brackets, which reach 10 + 44 =
            // 54 px in.
            if (tx > x0 + 70.0f && tx < x1 - 70.0f) {
                // Ticks start 4 px outside each edge and grow away from the window.
                d = std::min(d, Shapes::segment(x, y, tx, y0 - 4.0f, tx, y0 - 4.0f - len, 0.6f));
                d = std::min(d, Shapes::segment(x, y, tx, y1 + 4.0f, tx, y1 + 4.0f + len, 0.6f));
            }
        } else {
            const float k = std::round((y - cy) / 16.0f), ty = cy + 16.0f * k;
            const float len = (static_cast<int>(std::fabs(k)) % 4 == 0) ? 12.0f : 5.0f;
            if (ty > y0 + 70.0f && ty < y1 - 70.0f) {
                d = std::min(d, Shapes::segment(x, y, x0 - 4.0f, ty, x0 - 4.0f - len, ty, 0.6f));
                d = std::min(d, Shapes::segment(x, y, x1 + 4.0f, ty, x1 + 4.0f + len, ty, 0.6f));
            }
        }
        return d;
    });
    c.over(lines, src.colour("white"), 0.85f);

    Font mono(src.font("mono"));
    Field labels(w, h);
    const Field left = mono.line(upper(src.title), 13.0f, 2.0f), right = mono.line(ratio, 13.0f, 2.0f);
    // With a wide window the labels sit 22 px below it; with a tall one they sit 30 px above its
    // bottom edge, inside it.
    const float ly = ticksHorizontal ? y1 + 22.0f : y1 - 30.0f;
    const float lx0 = ticksHorizontal ? x0 + 10.0f : x0 + 20.0f, lx1 = ticksHorizontal ? x1 - 10.0f : x1 - 20.0f;
    labels.stampMax(left, lx0, ly);
    // The ratio label is right-aligned by subtracting its own width.
    labels.stampMax(right, lx1 - right.width(), ly);
    c.over(labels, src.colour("white"), 0.8f);
    return c;
}

Canvas Overlays::leftBorder() const {
    const int w = Width, h = Height;
    const float band = 64.0f;
    // A film strip down the left edge: a white band with sprocket holes, a line, scan marks.
    const Field strip = Shapes::mask(w, h, [&](float x, float y) {
        // Sprocket holes lie every 48 px from y = 24. For y = 60: round(36 / 48) = 1, so the hole
        // is at 72.
        const float holeY = 24.0f + 48.0f * std::round((y - 24.0f) / 48.0f);
        const float hole = Shapes::box(x, y, band * 0.5f, holeY, 13.0f, 9.0f, 3.0f);
        // Taking max with the negated hole cuts the holes out of the full-height band.
        return std::max(Shapes::box(x, y, band * 0.5f, h * 0.5f, band * 0.5f, h), -hole);
    });
    const Field marks = Shapes::mask(w, h, [&](float x, float y) {
        const float line = Shapes::box(x, y, band + 10.0f, h * 0.5f, 1.0f, h);
        // A mark every 12 px, and every fifth one is 12 px long instead of 5.
        const float k = std::round(y / 12.0f);
        const float len = static_cast<int>(k) % 5 == 0 ? 12.0f : 5.0f;
        // The union of the vertical line at band + 10 and the nearest mark, which starts at band +
        // 14.
        return std::min(line, Shapes::box(x, y, band + 14.0f + len * 0.5f, k * 12.0f, len * 0.5f, 0.6f));
    });
    Canvas c(w, h);
    c.over(strip, src.colour("white"));
    c.over(marks, src.colour("white"), 0.8f);
    return c;
}

Canvas Overlays::sideBorders() const {
    const int w = Width, h = Height;
    const float band = 56.0f;
    const Colour red = src.colour("accent"), hot = src.colour("hot");
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance from the nearer side draws both borders in one pass.
            const float d = std::min(x + 0.5f, w - x - 0.5f);  // distance from the nearer side
            Colour colour;
            float a = 0.0f;
            if (d < band) {
                // Scan lines through the band, darker towards the screen edge.
                a = 0.88f * ((y % 3 == 2) ? 0.72f : 1.0f);
                // Brightness runs from 0.65 at the screen edge to 1 at the inner end of the band.
                colour = red * (0.65f + 0.35f * d / band);
            } else if (d < band + 2.0f) {
                a = 1.0f;
                colour = hot;
            } else {
                // A red haze falling off into the picture.
                a = 0.35f * std::exp(-(d - band - 2.0f) / 14.0f);
                colour = red;
                if (a < 0.004f) a = 0.0f;
            }
            c.set(x, y, colour * a, a);
        }
    return c;
}

Canvas Overlays::bottomBorder() const {
    const int w = Width, h = Height;
    const float band = 58.0f, top = h - band;
    const Field white = Shapes::mask(w, h, [&](float x, float y) {
        const float body = Shapes::box(x, y, w * 0.5f, h - band * 0.5f, w, band * 0.5f);
        const float rule = Shapes::box(x, y, w * 0.5f, top - 9.0f, w, 0.75f);
        // A tick every 20 px, and every eighth one is long.
        const float k = std::round(x / 20.0f);
        const float len = static_cast<int>(k) % 8 == 0 ? 10.0f : 4.0f;
        const float tick = Shapes::box(x, y, k * 20.0f, top - 9.0f - len * 0.5f, 0.6f, len * 0.5f);
        return std::min({body, rule, tick});
    });
    Font mono(src.font("mono"));
    Field text(w, h);
    const Field left = mono.line(upper(src.title) + "  //  " + upper(src.group), 18.0f, 3.0f);
    // Vertically centred in the band and rounded to a whole pixel.
    text.stampMax(left, 40.0f, std::round(top + band * 0.5f - left.height() * 0.5f));
    // A row of blocks at the right end, like a level meter at rest.
    const Field blocks = Shapes::mask(w, h, [&](float x, float y) {
        // k is clamped to 0..15, which gives 16 blocks every 16 px from w - 300. Their
        // half-heights shrink from 9 at k = 0 to 3 at k = 15.
        const float k = std::clamp(std::round((x - (w - 300.0f)) / 16.0f), 0.0f, 15.0f);
        return Shapes::box(x, y, w - 300.0f + 16.0f * k, top + band * 0.5f, 5.0f, 9.0f - 0.4f * k);
    });
    Canvas c(w, h);
    c.over(white, src.colour("white"));
    c.over(text, Colour(0.0f));
    c.over(blocks, src.colour("accent"));
    return c;
}

void Overlays::draw(const PictureSink& sink) const {
    // The wide window is 2.39:1 across the width less 40 px each side: (1280 - 80) / 2.39 ≈ 502 px
    // high. The tall one is 3:4: (720 - 72) · 0.75 = 486 px wide.
    const float wideH = (Width - 80.0f) / 2.39f, tallW = (Height - 72.0f) * 0.75f;
    sink(Picture{"OverlayWide.png", framed(40.0f, (Height - wideH) * 0.5f, Width - 40.0f, (Height + wideH) * 0.5f, true, "2.39:1"),
                 4, false});
    sink(Picture{"OverlayTall.png", framed((Width - tallW) * 0.5f, 36.0f, (Width + tallW) * 0.5f, Height - 36.0f, false, "3:4"),
                 4, false});
    sink(Picture{"OverlayWhiteLeftBorder.png", leftBorder(), 4, false});
    sink(Picture{"OverlayRedSideBorders.png", sideBorders(), 4, false});
    sink(Picture{"OverlayWhiteBottomBorder.png", bottomBorder(), 4, false});
}
