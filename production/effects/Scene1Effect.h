#pragma once
// Scene 1: three glowing balls, each the heart of a point light, and three pendulum disks under
// swaying spots. The music's average spectrum is split into three bands (up to 7.2 kHz, to
// 14.8 kHz, to 21.7 kHz; weighted 1.5, 2.5 and 5); each band's peak, falling 0.08 a frame, sets
// one ball's glow, its light's reach and the strength of a light sprite drawn over it. Spots and
// disks swing on their own clocks. Draws through its deferred renderer and leaves the picture in
// the target.
//
// Renderer, scene and resources are set by the production and not owned.
#include <vector>

#include "demosys/effect/Effect.h"
#include "production/effects/FrequencyBand.h"

class DeferredRenderer;
class KRVLight;
class KRVObject;

class Scene1Effect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Finds the balls, lights and disks; balls glow unlit, spots attenuate 1.75.
    void init() override;
    Effect* getInstance() override { return new Scene1Effect(); }
    void registerTracks() override {}

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
    Texture* lightSprite = nullptr;
    // Kept for the production's table; not drawn with.
    Shader* pointLightShader = nullptr;
    Shader* colorShader = nullptr;
    Shader* screenShader = nullptr;
    FBO* offscreen = nullptr;

    FrequencyBand bands[3];

private:
    float spectrum[64] = {};
    std::vector<KRVObject*> balls, disks;
    std::vector<KRVLight*> points, spots;
};
