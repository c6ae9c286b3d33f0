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

BrimlockShaderCache::~BrimlockShaderCache() = default;

void BrimlockShaderCache::init() {
    DeferredRenderer::init();
    KRVDemosys::glErrPrint("BrimlockShaderCache::init unit volumes");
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
