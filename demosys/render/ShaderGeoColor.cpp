/*
 * Binds the plain-colour geometry shader with the material's ID and diffuse colour.
 */
#include "demosys/render/ShaderGeoColor.h"

#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderGeoColor::use(KRVMaterial* material) {
    shader->use();
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform3fv("color", material->getDiffuse());
}
