#pragma once
// Geometry-pass binding of the second scene's floor ("geometry_scene2floor"): the diffuse colour
// fading out towards `radius` around the floor's centre and towards the far plane.
#include "demosys/gpu/ShaderInstance.h"

class ShaderGeoScene2Floor : public ShaderInstance {
public:
    ShaderGeoScene2Floor() = default;
    explicit ShaderGeoScene2Floor(Shader* shader) : ShaderInstance(shader) {}

    // "NearFar" (the screen's planes), "MaterialIndex", "radius", "color" (the diffuse colour).
    void use(KRVMaterial* material) override;

    float radius = 10.0f;  // object-space distance at which the floor has faded out
};
