#pragma once
// Zoom blur: the source frame is blended into itself 30 times, each time scaled a little further
// about the centre and fainter, so bright parts streak outward; the streaks are then
// screen-blended over the unblurred source into the target. The passes run at the size of the
// two work buffers, each pass reading the one the previous pass wrote.
//
// The framebuffer and shader fields are set by the production and not owned; the tracks go to the
// track group. At most 30 passes: "num_passes" only sets how fast the passes fade (pass k blends
// with alpha 1 − (k − 1) / num_passes), and the passes from the first of alpha 0 or below on
// would change nothing, so they are not drawn; with "multiply" 0 or below there are no streaks
// and the source passes through (copied when it has the target's size).
// Draws with depth testing off, whatever depth its framebuffers hold, and gives back the caller's
// depth test and culling.
#include "demosys/effect/Effect.h"

class RadialBlurEffect : public Effect {
public:
    static constexpr int kPasses = 30;

    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    void init() override;
    Effect* getInstance() override { return new RadialBlurEffect(); }
    void registerTracks() override;

    // The working state the latest draw ended with (after the last pass's step).
    float getZoomFactor() const { return zoomFactor; }
    float getAlpha() const { return alpha; }

    Shader* zoomShader = nullptr;   // "ZoomBlend"
    Shader* mix = nullptr;          // "Screen"
    FBO* source = nullptr;          // the frame to blur
    FBO* workA = nullptr;           // the passes take turns writing workB and workA
    FBO* workB = nullptr;

    TrackInterpolate* numPasses = nullptr;
    TrackInterpolate* multiply = nullptr;

private:
    // The working state after `passes` steps from the first pass's.
    void advance(int passes, unsigned int time);
    // The passes into the work buffers; returns the one holding the streaks.
    FBO* drawStreaks(unsigned int time, float strength);
    // The streaks screen-blended over the source into the target.
    void screenOver(FBO* streaks, FBO* target);

    float zoomFactor = 0.0f;
    float zoomStep = 0.0f;
    float alpha = 1.0f;
    float alphaStep = 0.0f;
};
