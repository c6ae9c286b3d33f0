/*
 * Draws into a premultiplied float RGBA picture kept as one vector, four floats per pixel at (y *
 * w + x) * 4. fill and set write pixels directly, addLight adds colour without touching alpha, the
 * over family blends source-over through a coverage mask, and paintAlpha replaces pixels outright.
 * fadeBorders and shrunk work on the finished picture. Only the offset over clips its coordinates;
 * every other method expects masks at least as large as the canvas.
 */
#include "tools/pictures/Canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}

Colour Canvas::colour(int x, int y) const {
    const size_t i = index(x, y);
    return {px[i], px[i + 1], px[i + 2]};
}

void Canvas::set(int x, int y, const Colour& c, float a) {
    const size_t i = index(x, y);
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = a;
}

// Stores the colour premultiplied: fill(Colour(1, 0, 0), 0.5) leaves (0.5, 0, 0, 0.5) in every
// pixel.
void Canvas::fill(const Colour& c, float a) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set(x, y, c * a, a);
}

// The sum may exceed 1 and is left unclamped; pixels whose weight is zero are skipped.
void Canvas::addLight(const Field& mask, const Colour& c, float k) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float m = mask.at(x, y) * k;
            if (m == 0.0f) continue;
            const size_t i = index(x, y);
            px[i] += c.r * m;
            px[i + 1] += c.g * m;
            px[i + 2] += c.b * m;
        }
}

void Canvas::over(const Field& mask, const Colour& c, float opacity) {
    over(mask, [&c](int, int) { return c; }, opacity);
}

void Canvas::over(const Field& mask, int x0, int y0, const Colour& c) {
    // The loop bounds keep only mask pixels that land on the canvas: a 10-wide mask at x = -3 runs
    // x from 3 to 9 and fills canvas columns 0 to 6.
    for (int y = std::max(0, -y0); y < std::min(mask.height(), h - y0); ++y)
        for (int x = std::max(0, -x0); x < std::min(mask.width(), w - x0); ++x) {
            const float m = std::clamp(mask.at(x, y), 0.0f, 1.0f);
            if (m == 0.0f) continue;
            const size_t i = index(x0 + x, y0 + y);
            // Source-over with an opaque colour: the colour gets c * m plus old * (1 - m), and the
            // alpha gets m plus old alpha * (1 - m), so coverage 0.25 over transparent black gives
            // alpha 0.25.
            px[i] = c.r * m + px[i] * (1.0f - m);
            px[i + 1] = c.g * m + px[i + 1] * (1.0f - m);
            px[i + 2] = c.b * m + px[i + 2] * (1.0f - m);
            px[i + 3] = m + px[i + 3] * (1.0f - m);
        }
}

void Canvas::over(const Field& mask, const std::function<Colour(int, int)>& paint, float opacity) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The opacity scales the mask before the clamp, and paint is called only where the
            // coverage is above zero.
            const float m = std::clamp(mask.at(x, y) * opacity, 0.0f, 1.0f);
            if (m == 0.0f) continue;
            const Colour c = paint(x, y);
            const size_t i = index(x, y);
            px[i] = c.r * m + px[i] * (1.0f - m);
            px[i + 1] = c.g * m + px[i + 1] * (1.0f - m);
            px[i + 2] = c.b * m + px[i + 2] * (1.0f - m);
            px[i + 3] = m + px[i + 3] * (1.0f - m);
        }
}

// Overwrites every pixel rather than blending, so wherever the mask is 0 the pixel becomes
// transparent black.
void Canvas::paintAlpha(const Field& mask, const std::function<Colour(int, int)>& paint) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(mask.at(x, y), 0.0f, 1.0f);
            set(x, y, paint(x, y) * a, a);
        }
}

void Canvas::fadeBorders(float margin) {
    auto ramp = [margin](float d) {
        const float t = std::clamp(d / margin, 0.0f, 1.0f);
        // Smoothstep on the distance from the pixel centre to the nearest edge: with margin 4, the
        // first column has d = 0.5, t = 0.125 and a factor of about 0.043.
        return t * t * (3.0f - 2.0f * t);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float k = ramp(std::min(x + 0.5f, w - x - 0.5f)) * ramp(std::min(y + 0.5f, h - y - 0.5f));
            // All four channels are scaled together, which keeps the colour premultiplied by the
            // new alpha.
            for (int c = 0; c < 4; ++c) px[index(x, y) + c] *= k;
        }
}

Canvas Canvas::shrunk(int width, int height) const {
    Canvas out(width, height);
    const float sx = static_cast<float>(w) / width, sy = static_cast<float>(h) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each output pixel averages the source span from x * sx to (x + 1) * sx, at least one
            // pixel wide: shrinking width 10 to 4 gives sx = 2.5, so column 0 averages source 0..1
            // and column 1 averages source 2..4.
            const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            float sum[4] = {0, 0, 0, 0};
            for (int yy = y0; yy < std::min(y1, h); ++yy)
                for (int xx = x0; xx < std::min(x1, w); ++xx)
                    for (int c = 0; c < 4; ++c) sum[c] += px[index(xx, yy) + c];
            // The count uses spans cut to the source size, so a clipped block is still a true
            // mean.
            const float n = static_cast<float>((std::min(x1, w) - x0) * (std::min(y1, h) - y0));
            const size_t o = out.index(x, y);
            for (int c = 0; c < 4; ++c) out.px[o + c] = sum[c] / n;
        }
    return out;
}
