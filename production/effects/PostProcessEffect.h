#pragma once
// The last stage of the picture: one full-screen pass over the frame that the other effects left in
// the source framebuffer (grading, chromatic aberration, vignette, film noise, fade and an animated
// distortion, all driven by tracks), written to the target (normally the window), then a black
// frame whose inner window is animated, then optionally one of five overlay images on top.
//
// The resource fields are set by the production after creation and are not owned; the tracks go
// to the instance's track group. The noise offset and the distortion scroll advance with the frame
// time, so they stand still while the clock is paused or the effect is inactive.
#include <vector>

#include "demosys/effect/Effect.h"

class PostProcessEffect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    void init() override;
    Effect* getInstance() override { return new PostProcessEffect(); }
    void registerTracks() override;

    float getNoiseOffset() const { return noiseOffset; }
    float getDistortScroll() const { return distortScroll; }
    // The overlay drawn in the latest frame: 0 none, 1 to 5 the overlay fields.
    unsigned int getOverlayIndex() const { return overlayIndex; }

    Shader* shader = nullptr;            // "PostProcess"
    Texture* noiseTexture = nullptr;     // film grain, sampled with a moving offset
    Texture* overlay1 = nullptr;         // overlays 1 to 5, chosen by the "overlay" track
    Texture* overlay2 = nullptr;
    Texture* overlay3 = nullptr;
    Texture* overlay4 = nullptr;
    Texture* overlay5 = nullptr;
    Texture* distortTexture = nullptr;   // 1D row offsets of the distortion
    FBO* sourceFBO = nullptr;            // the frame to finish

    TrackInterpolate* aberration = nullptr;
    TrackInterpolate* brightness = nullptr;
    TrackInterpolate* contrast = nullptr;
    TrackInterpolate* negative = nullptr;
    TrackInterpolate* fade = nullptr;
    TrackInterpolate* fadeR = nullptr;
    TrackInterpolate* fadeG = nullptr;
    TrackInterpolate* fadeB = nullptr;
    TrackInterpolate* noiseStrength = nullptr;
    TrackInterpolate* vignettRadius = nullptr;
    TrackInterpolate* distort = nullptr;
    TrackInterpolate* framePosX = nullptr;
    TrackInterpolate* framePosY = nullptr;
    TrackInterpolate* frameWidth = nullptr;
    TrackInterpolate* frameHeight = nullptr;
    TrackInterpolate* overlay = nullptr;

private:
    // Black bands around the window (x0, y0) to (x0 + width, y0 − height), in device coordinates.
    void drawFrame(unsigned int time);
    void drawOverlay(unsigned int time);

    std::vector<Texture*> overlays;  // null (no overlay), then overlay1 to overlay5
    float noiseOffset = 0.0f;
    float distortScroll = 0.0f;
    unsigned int overlayIndex = 0;
};
