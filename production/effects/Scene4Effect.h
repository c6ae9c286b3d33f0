#pragma once
// Scene 4: the speaker hall. Each of the 32 boxes turns its two spots ("light_rot"): the lower rows
// like lighthouses, the upper rows like scissors; the box faces scroll with the same angle. Five
// low glows pulse on their own clocks over the "globalI" level, the six greeting projectors wander
// over the back wall while "greets" is above 0, the hall turns by "rot_y", and "fade" darkens the
// finished picture.
//
// Renderer, scene and resources are set by the production and not owned.
#include <vector>

#include "demosys/effect/Effect.h"

class DeferredRenderer;
class KRVLight;
class KRVObject;

class Scene4Effect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Finds boxes and lights, makes the boxes glow unlit and gives the greeting spots their
    // pictures.
    void init() override;
    Effect* getInstance() override { return new Scene4Effect(); }
    void registerTracks() override;

    // The reach of global light i at time t for the "globalI" level: never below 0, where the
    // light pass skips it.
    static float globalRadius(float t, int i, float level);
    // Switches the greeting spots on and turns them (greets > 0), or off.
    void aimGreetings(float t, float greets);

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
    Shader* spotTextureShader = nullptr;

    TrackInterpolate* fade = nullptr;
    TrackInterpolate* rotY = nullptr;
    TrackInterpolate* greets = nullptr;
    TrackInterpolate* lightRot = nullptr;
    TrackInterpolate* globalI = nullptr;

    std::vector<KRVLight*> greetSpots;
    std::vector<KRVLight*> globals;

private:
    std::vector<KRVLight*> firstSpots, secondSpots;
    std::vector<KRVObject*> boxes;
};
