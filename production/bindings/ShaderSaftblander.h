#pragma once
// Geometry-pass binding of the speaker boxes' fronts ("geometry_texture_scroll"): the diffuse
// texture shifted by a scroll that the fourth scene animates.
#include "demosys/gpu/ShaderInstance.h"

class ShaderSaftblander : public ShaderInstance {
public:
    ShaderSaftblander() = default;
    explicit ShaderSaftblander(Shader* shader) : ShaderInstance(shader) {}

    // "MaterialIndex", "UVScroll", "texture" (the diffuse texture) on unit 0.
    void use(KRVMaterial* material) override;

    float uvScroll[2] = {0.0f, 0.0f};  // texture-coordinate offset
};
