#pragma once
// Geometry-pass binding for plain-coloured surfaces ("geometry" with COLOR): the material's
// diffuse colour and its ID into the G-buffer. The material's fixed-function state is not loaded.
// The shader belongs to the shader pool; the instance to whoever made it.
#include "demosys/gpu/ShaderInstance.h"

class ShaderGeoColor : public ShaderInstance {
public:
    ShaderGeoColor() = default;
    explicit ShaderGeoColor(Shader* shader) : ShaderInstance(shader) {}

    // Binds the shader with "MaterialIndex" and "color" (the diffuse colour).
    void use(KRVMaterial* material) override;
};
