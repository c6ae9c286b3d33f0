#pragma once
// The production's shader cache, created by the entry point before loading and installed as
// KRVDemosys::shaderCache. Its lookups are the engine cache's; it adds the wiring of the deferred
// renderer's light shaders and geometry bindings to scenes.
//
// init() makes the deferred renderer's unit volumes and wires the production's five scenes: light
// shaders and bindings, the 270 sphere clones of the second scene, its floor, the normal-mapped
// hall and the scrolling speaker faces of the fourth and the cube-map lamp of the sixth. The
// bindings it makes are kept by the cache (the floor's also registered as "geo_floor2"). When no
// scene was loaded at all, only the unit volumes are made; a missing one of the five stops the
// program as every missing lookup does.
#include <memory>
#include <vector>

#include "demosys/gpu/ShaderCache.h"
#include "demosys/gpu/ShaderInstance.h"

class KRVScene;

class BrimlockShaderCache : public ShaderCache {
public:
    BrimlockShaderCache() = default;
    ~BrimlockShaderCache() override;

    void init() override;

    // Gives every light of `s` the pooled light shader of its type ("deferred_conelight",
    // "deferred_directonallight", "deferred_pointlight") and every object a geometry binding:
    // "geometry_texture" when its material has a diffuse texture (which then repeats), otherwise
    // "geometry_color". The two bindings made per call are kept by the cache, not registered.
    void AssignDeferredShaders(KRVScene* s);

private:
    std::vector<std::unique_ptr<ShaderInstance>> sceneBindings;
};
