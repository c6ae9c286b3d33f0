#pragma once
// Plays a camera path on the global camera KRVDemosys::camera between a start and an end time
// (both inclusive): at each animate call inside that window the path is evaluated at the
// matching progress and the camera is moved there and multiplied onto the modelview matrix.
// Holds the animation without owning it (the animation pool does); the controller itself is
// owned by whoever asked for it.
#include "demosys/timing/KRVTime.h"

class Animation;

class AnimationCameraController {
public:
    AnimationCameraController() = default;
    explicit AnimationCameraController(Animation* a) : animation(a) {}

    void setAnimation(Animation* a) { animation = a; }
    Animation* getAnimation() const { return animation; }
    void setStartTime(unsigned int ms);
    void setEndTime(unsigned int ms);
    void setStartTime(KRVTime t) { start = t; }
    void setEndTime(KRVTime t) { end = t; }

    // Demo time in milliseconds; nothing happens outside [start, end] or without an animation.
    void animate(unsigned int ms);
    // Progress 0..1 (clamped).
    void animate(float t);

private:
    void apply(float t);

    Animation* animation = nullptr;
    KRVTime start;
    KRVTime end;
};
