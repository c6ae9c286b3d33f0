#include "demosys/ShaderInstance.h"

#include "demosys/Shader.h"

// The material's own state (KRVMaterial::use) joins here once scene materials exist.
void ShaderInstance::use(KRVMaterial*) {
    shader->use();
}

void ShaderInstance::release() {
    shader->release();
}
