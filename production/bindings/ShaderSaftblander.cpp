/*
 * Binds the scrolling-texture shader with the material id and the UV offset, and puts the diffuse
 * texture on unit 0 only when the material has one.
 */
#include "production/bindings/ShaderSaftblander.h"

#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderSaftblander::use(KRVMaterial* material) {
    shader->use();
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform2f("UVScroll", uvScroll[0], uvScroll[1]);
    if (material->getDiffuseTexture())
        shader->setTextureUnit(0, "texture", material->getDiffuseTexture());
}
