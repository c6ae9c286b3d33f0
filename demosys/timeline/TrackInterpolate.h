#pragma once
#include <string>

#include "demosys/timeline/Track.h"
#include "demosys/timeline/TrackKeyFrameInterpolate.h"

// A parameter track: numeric keyframes interpolated at fractional rows. Effects read it every
// frame with getValue. Keyframes added to it must be TrackKeyFrameInterpolate.
class TrackInterpolate : public Track {
public:
    explicit TrackInterpolate(std::string name) : name(std::move(name)) {}

    // Value at time milliseconds at the global track system's row rate (20 while there is no
    // track system): 0 before the first keyframe (and with none), the last value from the last
    // keyframe on. No allocation.
    float getValue(unsigned int time) const;
    const std::string& getName() const { return name; }

    // The segment formulas; row is fractional.
    static float linear(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row);
    static float step(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row);
    static float ramp(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row);
    // Eases in and out: t^2 (3 - 2t).
    static float smooth(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row);
    // easeOut true is code 1, false code 2.
    static float cosine(const TrackKeyFrameInterpolate* a, const TrackKeyFrameInterpolate* b, float row, bool easeOut);

    // Last keyframe at or before row, only when some keyframe lies after row (with a single
    // keyframe: it, when exactly at row); otherwise null.
    TrackKeyFrame* getClosestKeyframe(unsigned int row) const;
    TrackKeyFrame* getClosestKeyframeUpwards(unsigned int row) const { return getClosestKeyframe(row); }
    // Frees the keyframe at row, or else the one before row when a keyframe follows row.
    void deleteKeyframe(unsigned int row);

    // The keyframe before first (when first falls between keys), those in first..last, and the
    // first one after last: everything needed to draw the curve over the range.
    void getKeyFrameRange(unsigned int first, unsigned int last, std::vector<TrackKeyFrame*>& out) override;

private:
    std::string name;
};
