/*
 * Builds anti-aliased coverage masks from signed distance functions. mask samples a distance at
 * each pixel centre and maps it to 0..1. The primitives return distances in pixels, negative
 * inside, and callers combine them with min for a union.
 */
#include "tools/pictures/Shapes.h"

#include <algorithm>
#include <cmath>

namespace Shapes {

// Coverage is 0.5 minus the distance, clamped, which gives a one-pixel ramp: -0.5 or less gives 1,
// the edge gives 0.5, and 0.5 or more gives 0.
Field mask(int width, int height, const std::function<float(float, float)>& sdf) {
    Field out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.at(x, y) = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
    return out;
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float box(float x, float y, float cx, float cy, float halfW, float halfH, float corner) {
    const float dx = std::fabs(x - cx) - halfW + corner, dy = std::fabs(y - cy) - halfH + corner;
    // Shrinks the box by `corner` and then subtracts it again, which rounds the corners. The min
    // term makes the distance negative inside.
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - corner;
}

float segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the projection onto the segment, clamped to its ends, so the shape is a capsule of
    // radius halfWidth.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

float ring(float x, float y, float cx, float cy, float r, float halfWidth) {
    return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth;
}

}  // namespace Shapes
