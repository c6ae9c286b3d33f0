#pragma once
// Scene 2: eight rings of spheres (15 to 63 each, radius 5 to 26) turn round four coloured
// spheres and bounce on the beat, each ring 100 ms after the one inside it; a bouncing ring
// blushes and glows with its height. The coloured spheres and their lights follow four bands of
// the music's average spectrum (weighted 1.5, 5, 9 and 19, falling 0.04 a frame). The spheres are
// mirrored in the floor, and the picture sinks into haze with distance.
//
// Renderer, scene and resources are set by the production and not owned; the ring materials
// belong to the scene once added, the ring bindings to the effect.
#include <memory>
#include <vector>

#include "demosys/effect/Effect.h"
#include "production/effects/FrequencyBand.h"

class DeferredRenderer;
class KRVLight;
class KRVMaterial;
class KRVObject;
class ShaderGeoColor;

class Scene2Effect : public Effect {
public:
    Scene2Effect();
    ~Scene2Effect() override;

    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Makes the ring materials and bindings and gives them to the 270 sphere clones.
    void init() override;
    Effect* getInstance() override { return new Scene2Effect(); }
    void registerTracks() override;

    static constexpr int kRings = 8;
    // Spheres in ring r: 15, then each ring a quarter more than the last (truncated).
    static int ringSize(int ring);
    // The time a ring's bounce tracks are read at: `ring` x 100 ms behind, never before 0.
    static unsigned int ringTime(unsigned int time, int ring);

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
    Shader* reflectMask = nullptr;
    Shader* combineFog = nullptr;
    FBO* lightBuffer2 = nullptr;

    // Registered for the stored timeline; not read.
    TrackInterpolate* freqMin1 = nullptr;
    TrackInterpolate* freqMax1 = nullptr;
    TrackInterpolate* freqMin2 = nullptr;
    TrackInterpolate* freqMax2 = nullptr;
    TrackInterpolate* bounceRadius = nullptr;
    TrackInterpolate* bounceFrame = nullptr;
    TrackInterpolate* spotAttenuation = nullptr;

    FrequencyBand bands[4];

private:
    float spectrum[64] = {};
    KRVMaterial* ringMaterials[kRings] = {};
    std::vector<std::unique_ptr<ShaderGeoColor>> ringBindings;
    std::vector<KRVObject*> spheres;
    std::vector<KRVObject*> coloured;
    std::vector<KRVLight*> points;
    std::vector<KRVLight*> spots;
};
