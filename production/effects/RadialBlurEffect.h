#pragma once
// Zoom blur: the source frame is blended into a work buffer 30 times, each time scaled a little
// further about the centre and fainter, so bright parts streak outward; the streaks are then
// screen-blended over an unblurred copy of the source into the target.
//
// The framebuffer and shader fields are set by the production and not owned; the tracks go to the
// track group. Always 30 passes: "num_passes" only sets how fast the passes fade (pass k blends
// with alpha 1 − (k − 1) / num_passes, so later passes may have none).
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
    FBO* unblurredCopy = nullptr;
    FBO* workA = nullptr;           // the previous pass's result, zoomed into workB
    FBO* workB = nullptr;           // accumulates the passes

    TrackInterpolate* numPasses = nullptr;
    TrackInterpolate* multiply = nullptr;

private:
    float zoomFactor = 0.0f;
    float zoomStep = 0.0f;
    float alpha = 1.0f;
    float alphaStep = 0.0f;
};
