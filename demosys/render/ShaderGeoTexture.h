#pragma once
// Geometry-pass binding for textured surfaces ("geometry" with TEXTURE, or NORMALMAP when the
// material carries a normal map): the material's plain colour times its diffuse texture, and its
// ID, into the G-buffer. The shader belongs to the shader pool; the instance to whoever made it.
#include "demosys/gpu/ShaderInstance.h"

class ShaderGeoTexture : public ShaderInstance {
public:
    ShaderGeoTexture() = default;
    explicit ShaderGeoTexture(Shader* shader) : ShaderInstance(shader) {}

    // Binds the shader with "MaterialIndex", "color" (the material's plain colour, not its
    // diffuse one), "texture" on unit 0 and, only when the material has one, "NormalMap" on
    // unit 1.
    void use(KRVMaterial* material) override;
};
