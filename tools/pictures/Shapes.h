#pragma once
// Anti-aliased shapes as coverage masks, from signed distances in pixels (negative inside).
#include <functional>

#include "tools/pictures/Field.h"

namespace Shapes {

// Coverage of the shape whose signed distance at a pixel centre is `sdf(x, y)`.
Field mask(int width, int height, const std::function<float(float, float)>& sdf);

// Signed distances of primitives.
float circle(float x, float y, float cx, float cy, float r);
float box(float x, float y, float cx, float cy, float halfW, float halfH, float corner = 0.0f);
float segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float ring(float x, float y, float cx, float cy, float r, float halfWidth);

}  // namespace Shapes
