#pragma once
// Geometry-pass binding for textured surfaces ("geometry" with TEXTURE, or NORMALMAP when the
// material carries a normal map): the material's plain colour times its diffuse texture, and its
// ID, into the G-buffer. The shader belongs to the shader pool; the instance to whoever made it,
// with the white texture it draws materials without a diffuse texture with.
#include <memory>

#include "demosys/gpu/ShaderInstance.h"

class Texture;

class ShaderGeoTexture : public ShaderInstance {
public:
    ShaderGeoTexture();
    explicit ShaderGeoTexture(Shader* shader);
    ~ShaderGeoTexture() override;

    // Binds the shader with "MaterialIndex", "color" (the material's plain colour, not its
    // diffuse one), "texture" on unit 0 (a white one when the material has no diffuse texture,
    // so it draws in its plain colour) and, only when the material has one, "NormalMap" on
    // unit 1.
    void use(KRVMaterial* material) override;

private:
    std::unique_ptr<Texture> white;  // made at the first use that needs it
};
