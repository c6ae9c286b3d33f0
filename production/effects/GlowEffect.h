#pragma once
// Glow: the glow source (a frame an earlier effect rendered) is copied down into the small blur
// source, graded so that only its bright parts remain, blurred in two separable Gaussian passes and
// screen-blended over the full glow source into the target. With "kernel_amp" 0 or below there
// is no glow: the blur is not drawn and the glow source passes through.
//
// The framebuffer and shader fields are set by the production and not owned; the tracks go to the
// track group. Every pass covers its whole target, unblended (blending is off while it draws and
// comes back as it was), so none of its targets is cleared after the frame. Leaves depth testing
// and face culling enabled, as the scene effects expect.
#include "demosys/effect/Effect.h"

class GlowEffect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Linear filtering on the four framebuffers, so the small blur scales up smoothly.
    void init() override;
    Effect* getInstance() override { return new GlowEffect(); }
    void registerTracks() override;

    FBO* blurSource = nullptr;        // small copy of the glow source
    FBO* horizontalTarget = nullptr;  // after the horizontal pass
    FBO* verticalTarget = nullptr;    // after the vertical pass: the glow
    FBO* glowSource = nullptr;        // the frame to glow
    Shader* blurX = nullptr;          // "Gaussian_x"
    Shader* blurY = nullptr;          // "Gaussian_y"
    Shader* mix = nullptr;            // "Screen"
    Shader* colorShader = nullptr;    // "BrightnessContrast"; kept for the production, not drawn with

    TrackInterpolate* preBrightness = nullptr;  // registered for the stored timeline; not read
    TrackInterpolate* preContrast = nullptr;    // registered for the stored timeline; not read
    TrackInterpolate* postBrightness = nullptr;
    TrackInterpolate* postContrast = nullptr;
    TrackInterpolate* blurRadius = nullptr;
    TrackInterpolate* kernelAmp = nullptr;

private:
    // One blur pass from `source` into `into` with the shared parameters.
    void blurPass(Shader* shader, FBO* source, FBO* into, unsigned int time);
};
