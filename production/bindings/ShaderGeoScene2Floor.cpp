/*
 * Binds the floor's geometry shader, passing the screen's near and far planes, the material's id
 * as a float, the fade radius and the diffuse colour.
 */
#include "production/bindings/ShaderGeoScene2Floor.h"

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderGeoScene2Floor::use(KRVMaterial* material) {
    shader->use();
    ScreenMetrics* metrics = KRVDemosys::screenMetrics;
    shader->setUniform2f("NearFar", metrics->getNear(), metrics->getFar());
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    shader->setUniform1f("radius", radius);
    shader->setUniform3fv("color", material->getDiffuse());
}
