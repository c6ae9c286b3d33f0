#pragma once
// The production's resource definition: the one place that says which music, textures, shaders
// and framebuffers this demo loads, which effect classes exist and which effect instances the
// timeline drives, with the resources each instance draws with. Everything here is data; the
// loader calls the four hooks in order. Created by the entry point and kept in
// KRVDemosys::resources for the whole run.
//
// Owns the scene effects' deferred renderers (one each, all on the same G-buffer and light buffer);
// everything else it defines belongs to the pools.
#include <memory>
#include <string>
#include <vector>

#include "demosys/loader/ResourceDefinition.h"

class DeferredRenderer;

class BrimlockResources : public ResourceDefinition {
public:
    BrimlockResources();
    ~BrimlockResources() override;

    // Near 1, far 200, no multisampling; resolution and fullscreen stay as chosen in the launcher.
    void DefineDemoParameters(ScreenMetrics* metrics) override;
    // Music, scenes, textures, shaders and the framebuffers for the launcher's quality level.
    void DefineResouces() override;
    // One prototype per effect class, under its class name.
    void DefineEffects() override;
    // The instances the timeline drives, each wired to its resources.
    void DefineEffectInstances() override;

    // "instance.param" for every parameter of every instance, "instance" for one without
    // parameters, in instance order: the names the timeline may use (trackc --known).
    static std::vector<std::string> timelineNames();

private:
    std::vector<std::unique_ptr<DeferredRenderer>> renderers;
};
