#pragma once
// Holds a path animation and a time window for an object, like AnimationCameraController, without
// playing it: the engine attaches none, and objects animate through their KRVAnimation curves.
// Does not own the animation.
#include "demosys/timing/KRVTime.h"

class Animation;

class AnimationObjectController {
public:
    void setAnimation(Animation* a) { animation = a; }
    Animation* getAnimation() const { return animation; }
    void setStartTime(unsigned int ms);
    void setEndTime(unsigned int ms);
    void setStartTime(KRVTime t) { start = t; }
    void setEndTime(KRVTime t) { end = t; }

private:
    Animation* animation = nullptr;
    KRVTime start;
    KRVTime end;
};
