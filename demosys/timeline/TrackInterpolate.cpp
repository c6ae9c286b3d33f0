/*
 * Evaluates a parameter track at a time. The time becomes an integer row, which finds the two
 * keyframes around it, and a fractional row, which feeds the formula chosen by the earlier
 * keyframe's code. The segment formulas share segmentT, the fraction of the way from a's row to
 * b's row. The other methods find, delete and gather keyframes relative to a row.
 */
#include "demosys/timeline/TrackInterpolate.h"

#include <cmath>
#include <iterator>

#include "demosys/timeline/TrackSystem.h"

namespace {
const double kPi = 3.14159265358979323846;

// With a at 10, b at 20 and row 15, this gives 0.5; b's row must lie after a's.
inline float segmentT(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row) {
    return (row - static_cast<float>(a->row)) / (static_cast<float>(b->row) - static_cast<float>(a->row));
}

inline const TrackKeyFrameInterpolate* asValue(const TrackKeyFrame* k) {
    return static_cast<const TrackKeyFrameInterpolate*>(k);
}
}  // namespace

float TrackInterpolate::getValue(unsigned int time) const {
    if (keyframes.empty())
        return 0.0f;
    const int rowRate = TrackSystem::currentRowRate();
    // The integer row picks the segment and the fractional f places the time within it. At 20 rows
    // per second, 1525 ms gives r 30 and f 30.5.
    const unsigned int r = (static_cast<unsigned int>(rowRate) * time) / 1000;
    if (keyframes.size() == 1) {
        const TrackKeyFrame* k = keyframes.begin()->second;
        return r >= k->row ? asValue(k)->value : 0.0f;
    }
    // upper_bound finds the first key after r. Being at begin means r is before the first key, and
    // being at end means r is at or past the last key.
    auto bIt = keyframes.upper_bound(r);
    if (bIt == keyframes.begin())
        return 0.0f;
    if (bIt == keyframes.end())
        return asValue(keyframes.rbegin()->second)->value;
    const TrackKeyFrameInterpolate* a = asValue(std::prev(bIt)->second);
    const TrackKeyFrameInterpolate* b = asValue(bIt->second);
    const float f = static_cast<float>(time) / (1000.0f / static_cast<float>(rowRate));
    // The earlier key's code shapes the whole segment; codes not listed fall back to linear.
    switch (a->interpolation) {
    case TrackKeyFrameInterpolate::EASE_OUT: return cosine(a, b, f, true);
    case TrackKeyFrameInterpolate::EASE_IN: return cosine(a, b, f, false);
    case TrackKeyFrameInterpolate::STEP: return step(a, b, f);
    case TrackKeyFrameInterpolate::RAMP: return ramp(a, b, f);
    case TrackKeyFrameInterpolate::SMOOTH: return smooth(a, b, f);
    default: return linear(a, b, f);
    }
}

float TrackInterpolate::linear(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row) {
    return a->value + segmentT(a, b, row) * (b->value - a->value);
}

float TrackInterpolate::step(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate*, float) {
    return a->value;
}

float TrackInterpolate::ramp(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row) {
    // At t 0.5, ramp gives a quarter of the way and smooth gives half.
    const float t = segmentT(a, b, row);
    return a->value + t * t * (b->value - a->value);
}

float TrackInterpolate::smooth(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row) {
    const float t = segmentT(a, b, row);
    return a->value + t * t * (3.0f - 2.0f * t) * (b->value - a->value);
}

float TrackInterpolate::cosine(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row,
                               bool easeOut) {
    const double t = segmentT(a, b, row);
    // Ease-out rises fast and then flattens; ease-in does the reverse. At t 0.5 they give about
    // 0.707 and 0.293 of the way.
    const double shape = easeOut ? std::cos((1.0 - t) * kPi * 0.5) : 1.0 - std::cos(t * kPi * 0.5);
    return static_cast<float>(a->value + shape * (b->value - a->value));
}

TrackKeyFrame* TrackInterpolate::getClosestKeyframe(unsigned int row) const {
    if (keyframes.empty())
        return nullptr;
    if (keyframes.size() == 1) {
        TrackKeyFrame* k = keyframes.begin()->second;
        return k->row == row ? k : nullptr;
    }
    // Null both before the first key and at or after the last one.
    auto after = keyframes.upper_bound(row);
    if (after == keyframes.end() || after == keyframes.begin())
        return nullptr;
    return std::prev(after)->second;
}

void TrackInterpolate::deleteKeyframe(unsigned int row) {
    auto it = keyframes.lower_bound(row);
    if (it == keyframes.end())
        return;
    // Between keys, the earlier key is freed. With keys 10 and 20, row 15 frees 10, while rows
    // before 10 or after 20 free nothing.
    if (it->first != row) {
        if (it == keyframes.begin())
            return;
        --it;
    }
    eraseAndFree(it);
}

void TrackInterpolate::getKeyFrameRange(unsigned int first, unsigned int last, std::vector<TrackKeyFrame*>& out) {
    auto it = keyframes.lower_bound(first);
    // With no key at or after first, nothing is gathered, even when keys lie before first.
    if (it == keyframes.end())
        return;
    // The key before first draws the segment into the range, and the key after last draws the
    // segment out of it. Keys 10, 20 and 30 with the range 15..22 give all three.
    if (it->first > first && it != keyframes.begin())
        out.push_back(std::prev(it)->second);
    for (; it != keyframes.end() && it->first <= last; ++it)
        out.push_back(it->second);
    if (it != keyframes.end())
        out.push_back(it->second);
}
