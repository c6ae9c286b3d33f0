/*
 * Implements the default demo parameters and the helpers that a production's hooks call. The
 * Add... methods and SetMusic store descriptions in KRVDemosys's global lists, which the loader
 * reads later. AddFBO fills the framebuffer pool and AddEffect fills the prototype pool.
 * CreateEffectInstance turns a pooled prototype into a named instance with its tracks registered.
 * The Get... lookups forward to the krv pooled lookups, passing this file's tag and the calling
 * function's name.
 */
#include "demosys/loader/ResourceDefinition.h"

#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/effect/Effect.h"
#include "demosys/gpu/FBO.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timing/KRVTime.h"
#include "demosys/pools/PoolLookup.h"
#include "demosys/core/ScreenMetrics.h"

namespace {
// This tag is passed to KRV_ASSERT and to every pooled lookup below.
const char* const kFile = "demosys/ResourceDefinition";
}

void ResourceDefinition::DefineDemoParameters(ScreenMetrics* metrics) {
    metrics->setResolution(1280, 768);
    metrics->setNear(1.0f);
    metrics->setFar(1000.0f);
    metrics->setFullscreen(false);
    KRVDemosys::DemoStartTime.setTimeAsString("00:00:00");
    KRVDemosys::DemoEndTime.setTimeAsString("99:00:00");
}

void ResourceDefinition::AddScene(ResourceInfo::SceneInfo info) {
    KRVDemosys::SceneList.push_back(std::move(info));
}

void ResourceDefinition::AddTexture(ResourceInfo::TextureInfo info) {
    KRVDemosys::TextureList.push_back(std::move(info));
}

void ResourceDefinition::AddShader(ResourceInfo::ShaderInfo info) {
    KRVDemosys::ShaderList.push_back(std::move(info));
}

void ResourceDefinition::AddBinary(ResourceInfo::BinaryInfo info) {
    KRVDemosys::BinaryList.push_back(std::move(info));
}

void ResourceDefinition::AddAnimation(ResourceInfo::AnimationInfo info) {
    KRVDemosys::AnimationList.push_back(std::move(info));
}

void ResourceDefinition::AddVideo(ResourceInfo::VideoInfo info) {
    KRVDemosys::VideoList.push_back(std::move(info));
}

void ResourceDefinition::SetMusic(std::string file) {
    KRVDemosys::MusicFile = std::move(file);
}

void ResourceDefinition::AddFBO(std::string name, FBO* fbo) {
    KRVDemosys::fboDataPool->addFBO(name, fbo);
    // The framebuffer is cleared once as it is pooled. Binding NULL afterwards returns drawing to
    // the window, so later set-up does not render into this framebuffer.
    FBO::clearNow(fbo);
    FBO::bind(NULL);
}

void ResourceDefinition::AddEffect(std::string className, Effect* prototype) {
    KRVDemosys::effectTemplateDataPool->addEffect(className, prototype);
}

Effect* ResourceDefinition::CreateEffectInstance(std::string className, std::string instanceName,
                                                 bool useTrackGroup) {
    // Prototypes come from the template pool that DefineEffects fills, so instances can only be
    // created after that hook has run.
    Effect* effect = KRVDemosys::effectTemplateDataPool->getEffect(className);
    KRV_ASSERT(effect != NULL, kFile);
    Effect* instance = effect->getInstance();
    // The flag is set before registerTracks() runs. createTrackData later selects the effects that
    // go on the timeline by this same flag.
    instance->useTrackGroup = useTrackGroup;
    instance->registerTracks();
    // Instances go into a separate pool from the prototypes. This is the pool that createTrackData
    // walks and whose effects it initialises.
    KRVDemosys::effectDataPool->addEffect(instanceName, instance);
    return instance;
}

Shader* ResourceDefinition::GetShader(std::string name) {
    return krv::pooledShader(name, kFile, __func__);
}

Texture* ResourceDefinition::GetTexture(std::string name) {
    return krv::pooledTexture(name, kFile, __func__);
}

FBO* ResourceDefinition::GetFBO(std::string name) {
    return krv::pooledFBO(name, kFile, __func__);
}

KRVScene* ResourceDefinition::GetScene(std::string name) {
    return krv::pooledScene(name, kFile, __func__);
}

Binary* ResourceDefinition::GetBinary(std::string name) {
    return krv::pooledBinary(name, kFile, __func__);
}

Animation* ResourceDefinition::GetAnimation(std::string name) {
    return krv::pooledAnimation(name, kFile, __func__);
}
