/*
 * Resolves names through the global KRVDemosys pools and keeps a name-keyed map of ShaderInstance
 * pointers that it deletes on destruction. Every lookup by name treats an absent pool exactly like
 * an absent entry: it prints the kind and name to stderr, then hands the null result to
 * KRV_ASSERT. The index-based scene lookup asserts without printing.
 */
#include "demosys/gpu/ShaderCache.h"

#include <iostream>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/ShaderInstance.h"

namespace {

// Names what is missing, next to the assertion that then stops the program.
template <typename T>
T* reportMissing(T* found, const char* kind, const std::string& name) {
    // The pointer comes back unchanged, so the message is only a side effect and callers go on to
    // assert on their own copy.
    if (!found)
        std::cerr << "ShaderCache: no " << kind << " '" << name << "'" << std::endl;
    return found;
}

}  // namespace

ShaderCache::~ShaderCache() {
    // Each registered instance is deleted here, so an instance registered with the cache must not
    // also be deleted by whoever made it.
    for (auto& entry : instances)
        delete entry.second;
}

Shader* ShaderCache::GetShader(std::string name) {
    Shader* shader = KRVDemosys::shaderDataPool ? KRVDemosys::shaderDataPool->getShader(name) : NULL;
    reportMissing(shader, "shader", name);
    KRV_ASSERT(shader != NULL, "demosys/ShaderCache");
    return shader;
}

Texture* ShaderCache::GetTexture(std::string name) {
    Texture* tex = KRVDemosys::textureDataPool ? KRVDemosys::textureDataPool->getTexture(name) : NULL;
    reportMissing(tex, "texture", name);
    KRV_ASSERT(tex!=NULL, "demosys/ShaderCache");
    return tex;
}

KRVScene* ShaderCache::GetScene(std::string name) {
    KRVScene* scene = KRVDemosys::sceneDataPool ? KRVDemosys::sceneDataPool->getObject(name) : NULL;
    reportMissing(scene, "scene", name);
    KRV_ASSERT(scene != NULL, "demosys/ShaderCache");
    return scene;
}

FBO* ShaderCache::GetFBO(std::string name) {
    FBO* fbo = KRVDemosys::fboDataPool ? KRVDemosys::fboDataPool->getFBO(name) : NULL;
    reportMissing(fbo, "framebuffer", name);
    KRV_ASSERT(fbo != NULL, "demosys/ShaderCache");
    return fbo;
}

// Unlike the name lookups, this asserts on the pool and the index without a message. With three
// scenes, the valid indices are 0 to 2.
KRVScene* ShaderCache::GetScene(int i) {
    KRV_ASSERT(KRVDemosys::sceneDataPool != NULL, "demosys/ShaderCache");
    KRV_ASSERT(i >= 0 && i < KRVDemosys::sceneDataPool->size(), "demosys/ShaderCache");
    return KRVDemosys::sceneDataPool->getObject(i);
}

// A missing pool yields 0, so a loop from 0 to GetSceneCount() over GetScene(i) runs no times
// instead of hitting the pool assertion.
int ShaderCache::GetSceneCount() {
    return KRVDemosys::sceneDataPool ? KRVDemosys::sceneDataPool->size() : 0;
}

void ShaderCache::addShaderInstance(std::string name, ShaderInstance* instance) {
    if (instances.count(name)) {
        std::cerr << "ShaderCache: shader instance '" << name << "' is already registered" << std::endl;
        KRV_ASSERT(0, "demosys/ShaderCache");
    }
    instances[name] = instance;
}

ShaderInstance* ShaderCache::getShaderInstance(std::string name) {
    // This uses find rather than operator[], so an unknown name is not inserted into the map as a
    // null entry.
    auto it = instances.find(name);
    if (it == instances.end()) {
        std::cerr << "ShaderCache: no shader instance '" << name << "'" << std::endl;
        KRV_ASSERT(0, "demosys/ShaderCache");
    }
    return it->second;
}

bool ShaderCache::shaderInstanceExists(std::string name) {
    return instances.count(name) != 0;
}
