#include "demosys/render/ShaderGeoTexture.h"

#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderGeoTexture::use(KRVMaterial* material) {
    shader->use();
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform3fv("color", material->color);
    // A material without its picture draws untextured rather than stopping the program.
    if (material->getDiffuseTexture())
        shader->setTextureUnit(0, "texture", material->getDiffuseTexture());
    if (material->getNormalTexture())
        shader->setTextureUnit(1, "NormalMap", material->getNormalTexture());
}
