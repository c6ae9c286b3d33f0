#pragma once
// Warp speed: one full-screen pass of streaks rushing out of the centre, made from two textures
// (a far and a near layer) mapped onto a tunnel; "move" scrolls them, "accelerate" speeds up the
// near layer, and the whole field turns by an angle that grows by one per second of frame time.
//
// The shader and textures are set by the production and not owned; the tracks go to the track
// group. The angle persists across frames and is never wrapped.
// Draws with depth testing off, whatever depth its framebuffers hold, and gives back the caller's
// depth test and culling.
#include "demosys/effect/Effect.h"

class WarpspeedEffect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Repeating wrap on both textures; angle 0.
    void init() override;
    Effect* getInstance() override { return new WarpspeedEffect(); }
    void registerTracks() override;

    float getAngle() const { return angle; }

    Shader* shader = nullptr;      // "Warpspeed"
    Texture* texture1 = nullptr;   // far layer
    Texture* texture2 = nullptr;   // near layer

    TrackInterpolate* move = nullptr;
    TrackInterpolate* intensity = nullptr;
    TrackInterpolate* speedlayerAlpha = nullptr;
    TrackInterpolate* accelerate = nullptr;

private:
    float angle = 0.0f;
};
