/*
 * Binds the textured geometry shader for a material. When the material has no diffuse texture, it
 * makes a 1×1 white texture at the first such use and keeps it for later calls, so the plain
 * colour passes through unchanged.
 */
#include "demosys/render/ShaderGeoTexture.h"

#include <GL/glew.h>

#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/scene/KRVMaterial.h"

ShaderGeoTexture::ShaderGeoTexture() = default;
ShaderGeoTexture::ShaderGeoTexture(Shader* shader) : ShaderInstance(shader) {}
ShaderGeoTexture::~ShaderGeoTexture() = default;

void ShaderGeoTexture::use(KRVMaterial* material) {
    shader->use();
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform3fv("color", material->color);
    Texture* diffuse = material->getDiffuseTexture();
    if (!diffuse) {
        // Whatever unit 0 held would tint the surface (black when nothing is bound).
        if (!white) {
            // One opaque white RGBA texel; multiplying by it leaves "color" as it is.
            unsigned char texel[4] = {255, 255, 255, 255};
            white = std::make_unique<Texture>(1, 1, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, texel);
        }
        diffuse = white.get();
    }
    shader->setTextureUnit(0, "texture", diffuse);
    // Without a normal map neither the sampler nor unit 1 is touched, so both keep their earlier
    // state.
    if (material->getNormalTexture())
        shader->setTextureUnit(1, "NormalMap", material->getNormalTexture());
}
