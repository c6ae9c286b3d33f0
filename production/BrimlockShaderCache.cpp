/*
 * Builds the engine cache's deferred renderer, then binds the production's scenes to shaders.
 * AssignDeferredShaders gives each light of a scene the light shader for its type, and gives each
 * object either a colour binding or a texture binding. init follows each of those calls with
 * overrides for that scene: the balls, the floors, the hall surfaces, the speaker faces and one
 * lamp. An override must come after its scene's AssignDeferredShaders call, because that call
 * would otherwise replace it. Bindings made here are held in sceneBindings, except the second
 * scene's floor, which is registered by name.
 */
#include "production/BrimlockShaderCache.h"

#include <GL/glew.h>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/Texture.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/render/ShaderGeoColor.h"
#include "demosys/render/ShaderGeoTexture.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "production/bindings/ShaderGeoScene2Floor.h"
#include "production/bindings/ShaderSaftblander.h"

BrimlockShaderCache::~BrimlockShaderCache() = default;

void BrimlockShaderCache::init() {
    // The base init runs before the early return, so the renderer is set up even when no scene
    // gets wired.
    DeferredRenderer::init();
    KRVDemosys::glErrPrint("BrimlockShaderCache::init unit volumes");
    if (GetSceneCount() == 0)
        return;  // a resource definition without scenes: nothing to wire
    // One normal-mapped binding, shared by the fourth scene's floor and walls.
    auto* normalMapped = new ShaderGeoTexture(GetShader("geometry_normalmap"));
    sceneBindings.emplace_back(normalMapped);

    KRVScene* scene1 = GetScene("scene1");
    KRVScene* scene2 = GetScene("scene2");
    KRVScene* scene4 = GetScene("scene4");
    KRVScene* scene5 = GetScene("scene5");
    KRVScene* scene6 = GetScene("scene6");

    AssignDeferredShaders(scene1);
    // Each ball gets a colour binding of its own in place of the shared one that
    // AssignDeferredShaders just gave it.
    for (const char* name : {"Ball1", "Ball2", "Ball3"}) {
        auto* own = new ShaderGeoColor(GetShader("geometry_color"));
        sceneBindings.emplace_back(own);
        scene1->getObjectByName(name)->setShaderInstance(own);
    }

    // The rings' spheres: one clone per sphere, made in ring order so they draw as one run.
    KRVObject* sphere = scene2->getObjectByName("Sphere");
    int clone = 0;
    // Ring sizes grow by a truncated factor of 1.25: 15, 18, 22, 27, 33, 41, 51 and 63, which is
    // 270 clones named Sphere_0 to Sphere_269.
    for (int ringSize = 15, ring = 0; ring < 8; ++ring, ringSize = static_cast<int>(ringSize * 1.25f))
        for (int j = 0; j < ringSize; ++j, ++clone)
            scene2->cloneObjectsRecursive(sphere, "Sphere_" + std::to_string(clone), nullptr);
    // The template is removed once it has been cloned, and the bounds and draw list are rebuilt so
    // they cover the clones and not the template. Shaders are assigned afterwards, so the clones
    // get bindings too.
    scene2->RemoveObject(sphere);
    scene2->calcSceneBBox();
    scene2->buildSmartDrawList();
    AssignDeferredShaders(scene2);
    auto* floor = new ShaderGeoScene2Floor(GetShader("geometry_scene2floor"));
    addShaderInstance("geo_floor2", floor);
    scene2->getObjectByName("Floor")->setShaderInstance(floor);

    Texture* concrete = GetTexture("Concrete2048NormalMap.png");
    Texture* asphalt = GetTexture("asphaltNormalMap.png");
    // Both normal maps are set to repeat so that tiled texture coordinates wrap them.
    concrete->setTextureWrap(GL_REPEAT);
    asphalt->setTextureWrap(GL_REPEAT);
    AssignDeferredShaders(scene4);
    KRVObject* hallFloor = scene4->getObjectByName("Floor");
    KRVObject* walls = scene4->getObjectByName("WallsnRoof");
    hallFloor->getMaterial()->setNormalTexture(asphalt);
    walls->getMaterial()->setNormalTexture(concrete);
    hallFloor->setShaderInstance(normalMapped);
    walls->setShaderInstance(normalMapped);
    auto* scrolling = new ShaderSaftblander(GetShader("geometry_texture_scroll"));
    sceneBindings.emplace_back(scrolling);
    for (int n = 1; n <= 32; ++n)
        scene4->getObjectByName("SB" + std::to_string(n))->setShaderInstance(scrolling);

    AssignDeferredShaders(scene5);
    AssignDeferredShaders(scene6);
    // This is set after AssignDeferredShaders so that whatever type shader that call gave the lamp
    // is replaced.
    scene6->getLightByName("Lamp")->setDeferredLightShader(GetShader("deferred_pointcube"));
    KRVDemosys::glErrPrint("BrimlockShaderCache::init scenes");
}

void BrimlockShaderCache::AssignDeferredShaders(KRVScene* s) {
    for (auto& entry : s->getLightMap()) {
        KRVLight* light = entry.second;
        switch (light->getType()) {
        case KRVLight::CONE:
            light->setDeferredLightShader(GetShader("deferred_conelight"));
            break;
        case KRVLight::DIRECTIONAL:
            light->setDeferredLightShader(GetShader("deferred_directonallight"));
            break;
        case KRVLight::POINT:
            light->setDeferredLightShader(GetShader("deferred_pointlight"));
            break;
        default:
            break;
        }
    }
    auto* colour = new ShaderGeoColor(GetShader("geometry_color"));
    auto* textured = new ShaderGeoTexture(GetShader("geometry_texture"));
    sceneBindings.emplace_back(colour);
    sceneBindings.emplace_back(textured);
    // An object without a material, or whose material has no diffuse texture, gets the colour
    // binding.
    for (int i = 0; i < s->countObjects(); ++i) {
        KRVObject* obj = s->getObject(static_cast<unsigned int>(i));
        KRVMaterial* m = obj->getMaterial();
        if (m && m->getDiffuseTexture()) {
            obj->setShaderInstance(textured);
            m->getDiffuseTexture()->setTextureWrap(GL_REPEAT);
        } else {
            obj->setShaderInstance(colour);
        }
    }
}
