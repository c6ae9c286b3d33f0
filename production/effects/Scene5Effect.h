#pragma once
// Scene 5: the spectrum room. Its floor and ceiling are dot matrices lit by the left and right
// spectra (right weighted ten times, so panned parts show), its walls are bar graphs of the
// averaged spectrum (weighted 1.25) with slow peak hold, mirrored about the middle of each wall.
// The room turns by "rot_y"; a glass column in the middle refracts the finished picture, swelling
// with "bulge_radius" x sin("wobble").
//
// Renderer, scene and resources are set by the production and not owned; the two spectrum
// textures and the two meter bindings belong to the effect.
#include <memory>

#include "demosys/effect/Effect.h"

class DeferredRenderer;
class KRVObject;
class ShaderGeoVolumenter1;
class ShaderGeoVolumenter2;

class Scene5Effect : public Effect {
public:
    Scene5Effect();
    ~Scene5Effect() override;

    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Makes the spectrum textures and the meter bindings and puts them on the room's surfaces.
    void init() override;
    Effect* getInstance() override { return new Scene5Effect(); }
    void registerTracks() override;

    // The dot texture (8 x 16 RGBA) from 128 bins of each channel: red of texel 8r + j is
    // 255 x (10 right + left) of bin 16r + j, clamped, for r < 8 and j < 16, later rows
    // overwriting the upper half of earlier ones.
    static void dotBytes(const float* left, const float* right, unsigned char* bytes);
    // Row 0 of the wall texture (64 x 2 RGBA) from the held peaks of 63 bins: odd bins falling
    // from the left edge to the middle, even bins rising to the right; red is the low byte of
    // peak x 4096 (0 for a peak below zero).
    static void wallBytes(const float* peaks, unsigned char* bytes);
    static unsigned char wallByte(float peak);

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
    Shader* refractShader = nullptr;
    Shader* combine = nullptr;
    FBO* lightBuffer2 = nullptr;
    Texture* dotLight = nullptr;
    Texture* smoothNoise = nullptr;
    // Kept for the production's table; not drawn with.
    Shader* colorShader = nullptr;
    Shader* volumeMetersShader = nullptr;
    Shader* pointLightTexture = nullptr;
    Texture* lightSprite = nullptr;

    TrackInterpolate* wobble = nullptr;
    TrackInterpolate* bulgeRadius = nullptr;
    TrackInterpolate* rotY = nullptr;

    float scroll[6] = {};

private:
    void updateDots();
    void updateWalls();

    float left[256] = {}, right[256] = {}, raw[256] = {}, peak[256] = {}, previous[256] = {};
    unsigned char dotData[512] = {}, wallData[512] = {};
    std::unique_ptr<Texture> wallTexture, dotTexture;
    std::unique_ptr<ShaderGeoVolumenter1> dots;
    std::unique_ptr<ShaderGeoVolumenter2> bars;
    KRVObject* cylinder = nullptr;
    float bulge = 0.0f;
};
