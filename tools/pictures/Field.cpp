/*
 * Keeps a grid of floats, w by h, used as coverage and light masks. sample reads between pixel
 * centres bilinearly, with the outside either wrapped or zero. The blurs chain box passes, and the
 * remaining methods do arithmetic on the values or resample a field into a new position and scale.
 */
#include "tools/pictures/Field.h"

#include <algorithm>
#include <cmath>

Field::Field(int width, int height, float value)
    : w(width), h(height), v(static_cast<size_t>(width) * height, value) {}

float Field::wrapped(int x, int y) const {
    // In C++, % can be negative, so the sign is corrected: with w = 10, x = -1 gives -1 and then
    // 9.
    x %= w;
    y %= h;
    return at(x < 0 ? x + w : x, y < 0 ? y + h : y);
}

float Field::clamped(int x, int y) const {
    // Outside the grid it reads zero rather than the nearest edge value.
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : at(x, y);
}

float Field::sample(float x, float y, bool tile) const {
    // Pixel centres lie at +0.5, so x = 1.5 lands exactly on column 1 with tx = 0.
    x -= 0.5f;
    y -= 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    auto get = [&](int px, int py) { return tile ? wrapped(px, py) : clamped(px, py); };
    const float top = get(x0, y0) + (get(x0 + 1, y0) - get(x0, y0)) * tx;
    const float bottom = get(x0, y0 + 1) + (get(x0 + 1, y0 + 1) - get(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

void Field::boxPass(int radius, bool horizontal, bool tile) {
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    // Each line is copied first, so results written back never feed later sums on the same line.
    std::vector<float> line(len), out(len);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < len; ++i)
            line[i] = horizontal ? at(i, l) : at(l, i);
        auto get = [&](int i) {
            if (tile) return line[((i % len) + len) % len];
            return (i < 0 || i >= len) ? 0.0f : line[i];
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += get(i);
        // A running window of 2r + 1 values adds the sample entering and drops the one leaving, so
        // the cost per line does not depend on the radius; when not tiling, zeros outside the line
        // darken the edges.
        for (int i = 0; i < len; ++i) {
            out[i] = sum * norm;
            sum += get(i + radius + 1) - get(i - radius);
        }
        for (int i = 0; i < len; ++i)
            (horizontal ? at(i, l) : at(l, i)) = out[i];
    }
}

namespace {
// Three box passes of this radius approximate a Gaussian of standard deviation sigma.
int boxRadius(float sigma) {
    // Sigma 2 gives (sqrt(17) - 1) / 2 ≈ 1.56, which rounds to 2; sigma 0.5 rounds to 0, and the
    // blur then does nothing.
    return static_cast<int>(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
}
}  // namespace

void Field::blurX(float sigma, bool tile) {
    const int r = boxRadius(sigma);
    if (r > 0)
        for (int i = 0; i < 3; ++i) boxPass(r, true, tile);
}

void Field::blurY(float sigma, bool tile) {
    const int r = boxRadius(sigma);
    if (r > 0)
        for (int i = 0; i < 3; ++i) boxPass(r, false, tile);
}

void Field::blur(float sigma, bool tile) {
    // The blur is separable, so a horizontal pass followed by a vertical one covers both
    // directions.
    blurX(sigma, tile);
    blurY(sigma, tile);
}

void Field::add(const Field& other, float k) {
    // The loop runs over this field's size, so other must hold at least as many values.
    for (size_t i = 0; i < v.size(); ++i) v[i] += other.v[i] * k;
}

void Field::scale(float k) {
    for (float& x : v) x *= k;
}

void Field::clampTo(float lo, float hi) {
    for (float& x : v) x = std::clamp(x, lo, hi);
}

void Field::apply(float (*f)(float)) {
    for (float& x : v) x = f(x);
}

float Field::maxValue() const {
    return v.empty() ? 0.0f : *std::max_element(v.begin(), v.end());
}

void Field::normalise() {
    if (v.empty()) return;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const float a = *lo, range = *hi - *lo;
    // The minimum maps to 0 and the maximum to 1; a field whose values are all equal becomes all
    // zeros.
    for (float& x : v) x = range > 0.0f ? (x - a) / range : 0.0f;
}

void Field::stampMax(const Field& src, float x, float y, float zoom) {
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    // The box covered by src scaled by zoom at (x, y) is clipped to the field; pixels that fall
    // outside src sample 0 and so keep their old value under max.
    const int x1 = std::min(w, static_cast<int>(std::ceil(x + src.width() * zoom)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(y + src.height() * zoom)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const float s = src.sample((px + 0.5f - x) / zoom, (py + 0.5f - y) / zoom, false);
            at(px, py) = std::max(at(px, py), s);
        }
}

Field Field::zoomedAbout(float cx, float cy, float zoom) const {
    Field out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = sample(cx + (x + 0.5f - cx) / zoom, cy + (y + 0.5f - cy) / zoom, false);
    return out;
}

Field Field::shifted(float dx, float dy) const {
    Field out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = sample(x + 0.5f - dx, y + 0.5f - dy, false);
    return out;
}
