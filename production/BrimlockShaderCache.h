#pragma once
// The production's shader cache, created by the entry point before loading and installed as
// KRVDemosys::shaderCache. Its lookups are the engine cache's. Wiring the deferred and geometry
// shader instances to the production's scenes, objects and lights (init) comes with the scene
// graph and the deferred renderer; until then init() is the engine cache's, which does nothing.
#include "demosys/gpu/ShaderCache.h"

class BrimlockShaderCache : public ShaderCache {
public:
    BrimlockShaderCache() = default;
};
