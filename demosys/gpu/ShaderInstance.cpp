#include "demosys/gpu/ShaderInstance.h"

#include "demosys/gpu/Shader.h"

// The material's own state (KRVMaterial::use) joins here once scene materials exist.
void ShaderInstance::use(KRVMaterial*) {
    shader->use();
}

void ShaderInstance::release() {
    shader->release();
}
