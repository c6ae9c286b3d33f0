/*
 * Evaluates an animation curve at a time in seconds: the time is converted to milliseconds and
 * interpolated between neighbouring keys.
 */
#include "demosys/animation/KRVAnimation.h"

#include <cstdint>
#include <iterator>

#include "demosys/animation/CatmullRom.h"

namespace {

// Seconds to whole milliseconds: negative values are 0, huge ones saturate.
std::uint32_t toMilliseconds(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    // The negated comparison also sends NaN to 0. Example: 0.5 s gives 500 ms.
    if (!(ms > 0))
        return 0;
    if (ms >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(ms);
}

}  // namespace

Vector<float, 3> KRVAnimation::evaluate(const Curve& curve, float seconds) const {
    if (curve.empty() || (interpolation != LINEAR && interpolation != CATMULL_ROM))
        return Vector<float, 3>();
    const std::uint32_t ms = toMilliseconds(seconds);
    // upper_bound finds the first key strictly after ms. A time equal to a key therefore uses that
    // key as prev, with f = 0.
    auto next = curve.upper_bound(ms);
    if (next == curve.begin())
        return next->second;
    if (next == curve.end())
        return std::prev(next)->second;
    auto prev = std::prev(next);
    const float f = static_cast<float>(ms - prev->first) / static_cast<float>(next->first - prev->first);
    if (interpolation == LINEAR)
        return prev->second + (next->second - prev->second) * f;

    // At the ends of the curve, the missing outer neighbour is replaced by the inner key itself.
    auto before = prev == curve.begin() ? prev : std::prev(prev);
    auto after = std::next(next) == curve.end() ? next : std::next(next);
    Vector<float, 3> out;
    for (int i = 0; i < 3; ++i)
        out[i] = catmullrom::value(before->second[i], prev->second[i], next->second[i], after->second[i], f);
    return out;
}
