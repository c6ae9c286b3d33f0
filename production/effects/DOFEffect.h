#pragma once
// Depth of field: the sharp frame is copied down into three successively smaller framebuffers
// (each copy a cheap blur of the one before), and one pass mixes the sharp frame with those levels
// by each pixel's distance from the focus, read from the depth texture of the depth source.
//
// The fields are set by whoever creates the instance and are not owned; the level framebuffers are
// expected to shrink (for example full, half, quarter, eighth). The tracks go to the track group.
// Draws with depth testing off, whatever depth its framebuffers hold, and gives back the caller's
// depth test and culling.
#include "demosys/effect/Effect.h"

class DOFEffect : public Effect {
public:
    // Depth range the depth texture is read with.
    static constexpr float kNear = 0.5f;
    static constexpr float kFar = 4.0f;

    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Linear filtering on the sharp frame and the levels.
    void init() override;
    Effect* getInstance() override { return new DOFEffect(); }
    void registerTracks() override;

    FBO* sharpFrame = nullptr;
    FBO* level1 = nullptr;
    FBO* level2 = nullptr;
    FBO* level3 = nullptr;
    FBO* depthSource = nullptr;  // its depth texture gives each pixel's distance
    Shader* shader = nullptr;    // "DOF"

    TrackInterpolate* focusPoint = nullptr;  // registered for the stored timeline; not read
    TrackInterpolate* focusRange = nullptr;
};
