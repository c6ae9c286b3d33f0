#pragma once
#include "demosys/timeline/TrackKeyFrame.h"

// A parameter keyframe: the value at its row and the interpolation code of the segment that starts
// here (0 linear, 1 ease-out, 2 ease-in, 3 step, 4 ramp, 5 smooth; other codes act as linear).
class TrackKeyFrameInterpolate : public TrackKeyFrame {
public:
    enum Interpolation { LINEAR = 0, EASE_OUT = 1, EASE_IN = 2, STEP = 3, RAMP = 4, SMOOTH = 5 };

    TrackKeyFrameInterpolate() = default;
    TrackKeyFrameInterpolate(unsigned int row, int interpolation, float value)
        : value(value), interpolation(interpolation) {
        this->row = row;
    }

    float value = 0.0f;
    int interpolation = 0;
};
