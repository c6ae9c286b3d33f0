/*
 * Each lookup takes the registry's pool of its kind, asks it for the name, and hands the result to
 * one shared check that stops the program on a miss. A pool pointer that is still null counts as a
 * miss, so an absent key and an uncreated pool both get the same message and assertion.
 */
#include "demosys/pools/PoolLookup.h"

#include <iostream>

#include "demosys/pools/DataAnimationPool.h"
#include "demosys/pools/DataBinaryPool.h"
#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"

namespace krv {
namespace {
template <class T>
T* foundOrStop(T* found, const char* kind, const std::string& name, const char* condition, const char* file,
               const char* function) {
    // Only the last path component of file is printed. With no slash, rfind gives npos and npos +
    // 1 wraps to 0, so the whole string is printed.
    if (!found) {
        const std::string owner(file);
        std::cerr << owner.substr(owner.rfind('/') + 1) << ": no " << kind << " '" << name << "'" << std::endl;
        assertFailed(condition, file, function);
    }
    return found;
}
}  // namespace

Shader* pooledShader(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::shaderDataPool;
    return foundOrStop(pool ? pool->getShader(name) : nullptr, "shader", name, "shader != NULL", file, function);
}

Texture* pooledTexture(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::textureDataPool;
    return foundOrStop(pool ? pool->getTexture(name) : nullptr, "texture", name, "tex!=NULL", file, function);
}

FBO* pooledFBO(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::fboDataPool;
    // DataFBOPool::getFBO also prints its own line on standard output for an absent key, so a
    // missing framebuffer is reported twice before the stop.
    return foundOrStop(pool ? pool->getFBO(name) : nullptr, "framebuffer", name, "fbo != NULL", file, function);
}

KRVScene* pooledScene(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::sceneDataPool;
    return foundOrStop(pool ? pool->getObject(name) : nullptr, "scene", name, "scene != NULL", file, function);
}

Binary* pooledBinary(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::binaryDataPool;
    return foundOrStop(pool ? pool->getData(name) : nullptr, "binary", name, "bin != NULL", file, function);
}

Animation* pooledAnimation(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::animDataPool;
    return foundOrStop(pool ? pool->getAnimation(name) : nullptr, "animation", name, "anim != NULL", file, function);
}

Effect* pooledEffect(const std::string& name, const char* file, const char* function) {
    auto* pool = KRVDemosys::effectDataPool;
    return foundOrStop(pool ? pool->getEffect(name) : nullptr, "effect", name, "effect != NULL", file, function);
}

}  // namespace krv
