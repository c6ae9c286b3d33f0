/*
 * Binds the dot-grid shader with its background colour, the material id and the repeat counts.
 * Each texture is bound to its unit only when it is set; otherwise that unit is not touched.
 */
#include "production/bindings/ShaderGeoVolumenter1.h"

#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderGeoVolumenter1::use(KRVMaterial* material) {
    shader->use();
    shader->setUniform4f("background_color", backgroundColor[0], backgroundColor[1], backgroundColor[2],
                         backgroundColor[3]);
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform2f("repeat", repeat[0], repeat[1]);
    if (texture)
        shader->setTextureUnit(0, "texture", texture);
    if (frequencyTexture)
        shader->setTextureUnit(1, "frequency", frequencyTexture);
}
