#include "demosys/gpu/ShaderInstance.h"

#include "demosys/gpu/Shader.h"
#include "demosys/scene/KRVMaterial.h"

// The material goes into GL's fixed-function state before the program is bound: the GLSL 1.10
// shaders read it as gl_FrontMaterial.
void ShaderInstance::use(KRVMaterial* m) {
    if (m)
        m->use();
    shader->use();
}

void ShaderInstance::release() {
    shader->release();
}
