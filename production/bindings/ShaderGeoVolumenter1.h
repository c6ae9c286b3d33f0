#pragma once
// Geometry-pass binding of the fifth scene's floor and roof ("volumeter1"): a grid of dots, each
// lit by one cell of a spectrum texture. The textures are not owned (the effect that feeds the
// instance owns them).
#include "demosys/gpu/ShaderInstance.h"

class Texture;

class ShaderGeoVolumenter1 : public ShaderInstance {
public:
    ShaderGeoVolumenter1() = default;
    explicit ShaderGeoVolumenter1(Shader* shader) : ShaderInstance(shader) {}

    // "background_color", "MaterialIndex", "repeat", "texture" (the dot) on unit 0 and
    // "frequency" (one level per dot in red) on unit 1.
    void use(KRVMaterial* material) override;

    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Texture* texture = nullptr;
    Texture* frequencyTexture = nullptr;
    float repeat[2] = {0.0f, 0.0f};  // dots across and along the surface
};
