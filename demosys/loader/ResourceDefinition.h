#pragma once
#include <string>

#include "demosys/loader/ResourceInfo.h"

class ScreenMetrics;
class Shader;
class Texture;
class FBO;
class KRVScene;
class Binary;
class Animation;
class Effect;

// What a production loads and which effects it creates. The production subclasses it and
// fills the hooks; it loads nothing itself: it appends descriptions to the registry's lists,
// creates framebuffers, registers effect classes and instances, and sets the music and the demo's
// start and end times. The ResourceLoader calls the hooks in the order declared below and then
// loads what the lists describe.
//
// One instance, created by the program and held by KRVDemosys::resources for the whole run.
// The Get... lookups stop the program (KRV_ASSERT) when a name was never loaded: a production
// that names an undefined resource fails at start-up, before any frame is drawn.
class ResourceDefinition {
public:
    ResourceDefinition() = default;
    ResourceDefinition(const ResourceDefinition&) = delete;
    ResourceDefinition& operator=(const ResourceDefinition&) = delete;
    virtual ~ResourceDefinition() = default;

    // Before the window opens: 1280x768 windowed, near 1.0, far 1000.0, start "00:00:00", end
    // "99:00:00". An override sets its own values; what it leaves alone keeps the launcher's.
    virtual void DefineDemoParameters(ScreenMetrics* metrics);
    // Descriptions (Add...), framebuffers (AddFBO) and the music (SetMusic).
    virtual void DefineResouces() {}
    // One prototype per effect class (AddEffect).
    virtual void DefineEffects() {}
    // Instances (CreateEffectInstance) and their resource fields (Get...).
    virtual void DefineEffectInstances() {}

    // Each appends a copy to the registry's list of that kind; nothing is checked here.
    void AddScene(ResourceInfo::SceneInfo info);
    void AddTexture(ResourceInfo::TextureInfo info);
    void AddShader(ResourceInfo::ShaderInfo info);
    void AddBinary(ResourceInfo::BinaryInfo info);
    void AddAnimation(ResourceInfo::AnimationInfo info);
    void AddVideo(ResourceInfo::VideoInfo info);
    // Relative to resources/sound/; empty means no music.
    void SetMusic(std::string file);

    // Pools the framebuffer (the pool owns it from now on), clears it once and binds the window.
    void AddFBO(std::string name, FBO* fbo);
    // Pools a default-constructed prototype under its class name.
    void AddEffect(std::string className, Effect* prototype);
    // A fresh instance of the class's prototype with its tracks registered, pooled under
    // instanceName. Stops the program when the class has no prototype.
    Effect* CreateEffectInstance(std::string className, std::string instanceName, bool useTrackGroup);

    Shader* GetShader(std::string name);
    Texture* GetTexture(std::string name);
    FBO* GetFBO(std::string name);
    KRVScene* GetScene(std::string name);
    Binary* GetBinary(std::string name);
    Animation* GetAnimation(std::string name);
};
