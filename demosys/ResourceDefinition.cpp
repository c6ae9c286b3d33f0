/*
 * Declarations a demo makes about its resources. The Add* calls for scenes, textures, shaders,
 * binaries, animations and videos, and SetMusic, only record entries in KRVDemosys for later
 * loading. AddFBO and AddEffect write straight into pools that must already exist.
 * CreateEffectInstance turns a registered prototype into a named instance, and each Get* looks a
 * key up and asserts it was found, dereferencing the pool without a null check.
 */
#include "demosys/ResourceDefinition.h"

#include "demosys/DataAnimationPool.h"
#include "demosys/DataBinaryPool.h"
#include "demosys/DataEffectPool.h"
#include "demosys/DataFBOPool.h"
#include "demosys/DataObjectPool.h"
#include "demosys/DataShaderPool.h"
#include "demosys/DataTexturePool.h"
#include "demosys/Effect.h"
#include "demosys/FBO.h"
#include "demosys/KRVAssert.h"
#include "demosys/KRVDemosys.h"
#include "demosys/KRVTime.h"
#include "demosys/ScreenMetrics.h"

namespace {
const char* const kFile = "demosys/ResourceDefinition";
}

// Fixed screen and timing setup: 1280x768 windowed, depth range 1 to 1000, and a run window from
// zero to 99 hours. Demo::run quits once the time passes that end.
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

// Binding NULL afterwards leaves the default framebuffer current, whatever clearNow bound.
void ResourceDefinition::AddFBO(std::string name, FBO* fbo) {
    KRVDemosys::fboDataPool->addFBO(name, fbo);
    FBO::clearNow(fbo);
    FBO::bind(NULL);
}

void ResourceDefinition::AddEffect(std::string className, Effect* prototype) {
    KRVDemosys::effectTemplateDataPool->addEffect(className, prototype);
}

Effect* ResourceDefinition::CreateEffectInstance(std::string className, std::string instanceName,
                                                 bool useTrackGroup) {
    // The class name must have been registered through AddEffect first.
    Effect* effect = KRVDemosys::effectTemplateDataPool->getEffect(className);
    KRV_ASSERT(effect != NULL, kFile);
    Effect* instance = effect->getInstance();
    // Set before registerTracks, so track registration runs with the instance's final setting. The
    // template stays unchanged in the template pool.
    instance->useTrackGroup = useTrackGroup;
    instance->registerTracks();
    KRVDemosys::effectDataPool->addEffect(instanceName, instance);
    return instance;
}

Shader* ResourceDefinition::GetShader(std::string name) {
    Shader* shader = KRVDemosys::shaderDataPool->getShader(name);
    KRV_ASSERT(shader != NULL, kFile);
    return shader;
}

Texture* ResourceDefinition::GetTexture(std::string name) {
    Texture* tex = KRVDemosys::textureDataPool->getTexture(name);
    KRV_ASSERT(tex!=NULL, kFile);
    return tex;
}

FBO* ResourceDefinition::GetFBO(std::string name) {
    FBO* fbo = KRVDemosys::fboDataPool->getFBO(name);
    KRV_ASSERT(fbo != NULL, kFile);
    return fbo;
}

KRVScene* ResourceDefinition::GetScene(std::string name) {
    KRVScene* scene = KRVDemosys::sceneDataPool->getObject(name);
    KRV_ASSERT(scene != NULL, kFile);
    return scene;
}

Binary* ResourceDefinition::GetBinary(std::string name) {
    Binary* bin = KRVDemosys::binaryDataPool->getData(name);
    KRV_ASSERT(bin != NULL, kFile);
    return bin;
}

Animation* ResourceDefinition::GetAnimation(std::string name) {
    Animation* anim = KRVDemosys::animDataPool->getAnimation(name);
    KRV_ASSERT(anim != NULL, kFile);
    return anim;
}
