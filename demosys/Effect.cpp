/*
 * Default behaviour of an effect plus its resource lookups. The hooks do nothing except the
 * fallback draw, which only prints; effects override them. getInstance is the prototype factory
 * that ResourceDefinition::CreateEffectInstance calls on a registered template. Each Get* reads a
 * global pool from KRVDemosys and treats a missing pool like a missing key. It prints the name and
 * then asserts on the result.
 */
#include "demosys/Effect.h"

#include <iostream>

#include "demosys/DataAnimationPool.h"
#include "demosys/DataBinaryPool.h"
#include "demosys/DataEffectPool.h"
#include "demosys/DataFBOPool.h"
#include "demosys/DataObjectPool.h"
#include "demosys/DataShaderPool.h"
#include "demosys/DataTexturePool.h"
#include "demosys/KRVAssert.h"
#include "demosys/KRVDemosys.h"
#include "demosys/ShaderCache.h"
#include "demosys/TrackInterpolate.h"

namespace {
// Names the missing key before the assertion stops the program.
template <class T>
T* reportMissing(T* found, const char* kind, const std::string& name) {
    // KRV_ASSERT receives only a file tag, so the missing key is printed here first.
    if (!found)
        std::cout << "Effect: no " << kind << " '" << name << "'" << std::endl;
    return found;
}
}  // namespace

void Effect::predraw(unsigned int) {}

void Effect::draw(unsigned int, unsigned int, FBO*) {
    std::cout << "Fallback draw method! This should never happen!" << std::endl;
}

void Effect::postdraw(unsigned int) {}

void Effect::init() {}

Effect* Effect::getInstance() {
    return new Effect();
}

void Effect::registerTracks() {}

// The new track goes both into the caller's pointer and into tracks. The effect's member can read
// it directly while tracks lists every track registered.
void Effect::addTrack(std::string name, TrackInterpolate*& track) {
    track = new TrackInterpolate(std::move(name));
    tracks.push_back(track);
}

Shader* Effect::GetShader(std::string name) {
    DataShaderPool* pool = KRVDemosys::shaderDataPool;
    // A null pool reads as an absent shader, so the message and the assertion still run.
    Shader* shader = reportMissing(pool ? pool->getShader(name) : NULL, "shader", name);
    KRV_ASSERT(shader != NULL, "demosys/Effect");
    return shader;
}

Texture* Effect::GetTexture(std::string name) {
    DataTexturePool* pool = KRVDemosys::textureDataPool;
    Texture* tex = reportMissing(pool ? pool->getTexture(name) : NULL, "texture", name);
    KRV_ASSERT(tex!=NULL, "demosys/Effect");
    return tex;
}

FBO* Effect::GetFBO(std::string name) {
    DataFBOPool* pool = KRVDemosys::fboDataPool;
    FBO* fbo = reportMissing(pool ? pool->getFBO(name) : NULL, "framebuffer", name);
    KRV_ASSERT(fbo != NULL, "demosys/Effect");
    return fbo;
}

KRVScene* Effect::GetScene(std::string name) {
    DataObjectPool* pool = KRVDemosys::sceneDataPool;
    KRVScene* scene = reportMissing(pool ? pool->getObject(name) : NULL, "scene", name);
    KRV_ASSERT(scene != NULL, "demosys/Effect");
    return scene;
}

Binary* Effect::GetBinary(std::string name) {
    DataBinaryPool* pool = KRVDemosys::binaryDataPool;
    Binary* bin = reportMissing(pool ? pool->getData(name) : NULL, "binary", name);
    KRV_ASSERT(bin != NULL, "demosys/Effect");
    return bin;
}

Animation* Effect::GetAnimation(std::string name) {
    DataAnimationPool* pool = KRVDemosys::animDataPool;
    Animation* anim = reportMissing(pool ? pool->getAnimation(name) : NULL, "animation", name);
    KRV_ASSERT(anim != NULL, "demosys/Effect");
    return anim;
}

Effect* Effect::GetEffect(std::string name) {
    DataEffectPool* pool = KRVDemosys::effectDataPool;
    Effect* effect = reportMissing(pool ? pool->getEffect(name) : NULL, "effect", name);
    KRV_ASSERT(effect != NULL, "demosys/Effect");
    return effect;
}

// Unlike the other lookups this one asserts nothing: a missing cache or name gives NULL, and the
// existence check runs before the fetch.
ShaderInstance* Effect::GetShaderInstance(std::string name) {
    ShaderCache* cache = KRVDemosys::shaderCache;
    return cache && cache->shaderInstanceExists(name) ? cache->getShaderInstance(name) : NULL;
}
