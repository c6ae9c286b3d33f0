#pragma once
// The uniform Catmull-Rom spline through p1 (f = 0) and p2 (f = 1), shaped by p0 and p3. Shared
// by the path animations and the object curves.
namespace catmullrom {

inline float value(float p0, float p1, float p2, float p3, float f) {
    const float f2 = f * f;
    const float f3 = f2 * f;
    const float w0 = 2 * f2 - f3 - f;
    const float w1 = 3 * f3 - 5 * f2 + 2;
    const float w2 = -3 * f3 + 4 * f2 + f;
    const float w3 = f3 - f2;
    return 0.5f * (w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3);
}

}  // namespace catmullrom
