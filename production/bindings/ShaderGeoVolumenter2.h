#pragma once
// Geometry-pass binding of the fifth scene's walls ("volumeter2"): segmented level bars, one per
// column of a values texture. The texture is not owned (the effect that feeds the instance owns
// it).
#include "demosys/gpu/ShaderInstance.h"

class Texture;

class ShaderGeoVolumenter2 : public ShaderInstance {
public:
    ShaderGeoVolumenter2() = default;
    explicit ShaderGeoVolumenter2(Shader* shader) : ShaderInstance(shader) {}

    // "MaterialIndex", "values" on unit 0, "background_color", "foreground_color", "scale";
    // pending GL errors are reported as "Moo 1" before and "Moo end" after.
    void use(KRVMaterial* material) override;

    float foregroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Texture* valuesTexture = nullptr;
    float scale[2] = {0.0f, 0.0f};  // bars across, segments up
};
