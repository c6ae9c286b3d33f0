#pragma once
#include <string>

#include "demosys/timeline/TrackKeyFrame.h"

class FBO;

// A start or stop keyframe. A start names the framebuffer its interval renders into; the pointer
// is resolved from the name when the track is loaded and is not owned (the framebuffer pool owns
// it). A null target, named "screen", is the window.
class TrackStartStopKeyFrame : public TrackKeyFrame {
public:
    TrackStartStopKeyFrame(unsigned int row, int type) : TrackKeyFrame(row, type) {}

    std::string renderTargetName = "screen";
    FBO* renderTarget = nullptr;
};
