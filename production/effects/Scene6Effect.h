#pragma once
// Scene 6: a ball of light races round a ring-shaped tube with the eye close behind. The eye
// swings off the tube's axis with "cam_x", "cam_y" and "cam_z", the ball hops towards the ring's
// centre by "bounce_radius" x sin("bounce_frame"), its lamp reaches 20 x "intensity" through a
// cube-map mask of its cage (made once in init), and eight lights along the ring reach
// 25 x "global" + 5. Sets its own view; the camera lens effect is not used with it.
//
// Renderer, scene and shaders are set by the production and not owned; the camera belongs to the
// scene, the cube-map framebuffer to the effect.
#include <memory>
#include <vector>

#include "demosys/effect/Effect.h"
#include "demosys/math/Projection.h"

class DeferredRenderer;
class FBOCube;
class KRVCamera;
class KRVLight;
class KRVObject;

class Scene6Effect : public Effect {
public:
    Scene6Effect();
    ~Scene6Effect() override;

    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Finds camera, ball and lights and renders the lamp's mask into its cube map.
    void init() override;
    Effect* getInstance() override { return new Scene6Effect(); }
    void registerTracks() override;

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
    Shader* colorShader = nullptr;
    Shader* combine = nullptr;

    TrackInterpolate* camX = nullptr;
    TrackInterpolate* camY = nullptr;
    TrackInterpolate* camZ = nullptr;
    TrackInterpolate* bounceRadius = nullptr;
    TrackInterpolate* bounceFrame = nullptr;
    TrackInterpolate* intensity = nullptr;
    TrackInterpolate* global = nullptr;

private:
    void renderMask();

    Projection cubeProjection{1.0f, 90.0f, Vector<float, 2>(1.0f, 1000.0f)};
    std::unique_ptr<FBOCube> cube;
    KRVCamera* camera = nullptr;
    KRVObject* ballWhite = nullptr;
    KRVObject* ballRed = nullptr;
    KRVObject* ballMask = nullptr;
    KRVLight* lamp = nullptr;
    std::vector<KRVLight*> globals;
};
