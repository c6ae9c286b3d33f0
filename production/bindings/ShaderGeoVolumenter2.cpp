/*
 * Binds the level-bar shader: the material id as a float, the values texture on unit 0 when it is
 * set, the two colours and the bar scale.
 */
#include "production/bindings/ShaderGeoVolumenter2.h"

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

void ShaderGeoVolumenter2::use(KRVMaterial* material) {
    // The two error prints bracket the whole binding, so an error reported at the second print but
    // not the first came from these calls.
    KRVDemosys::glErrPrint("Moo 1");
    shader->use();
    shader->setUniform1f("MaterialIndex", static_cast<float>(material->getId()));
    if (valuesTexture)
        shader->setTextureUnit(0, "values", valuesTexture);
    shader->setUniform4f("background_color", backgroundColor[0], backgroundColor[1], backgroundColor[2],
                         backgroundColor[3]);
    shader->setUniform4f("foreground_color", foregroundColor[0], foregroundColor[1], foregroundColor[2],
                         foregroundColor[3]);
    shader->setUniform2f("scale", scale[0], scale[1]);
    KRVDemosys::glErrPrint("Moo end");
}
