#pragma once
// The deferred renderer without the loader or the timeline: the deferred, geometry and combine
// shaders compiled from a shader folder under their pool names, the "gbuffer" and "lightBuffer"
// framebuffers built as the production builds them, one DeferredRenderer and the combine pass a
// scene effect draws. Scenes are wired with the production's AssignDeferredShaders. Used by
// sceneview, the deferred benchmark and the renderer tests.
//
// Needs a current GL context. Installs a shader pool, a texture pool and screen metrics in the
// registry when none are there, and removes them again; owns everything it makes.
//
//   deferredrig::Rig rig(640, 360, "resources/shaders/");
//   rig.wire(scene);
//   rig.frame(scene, view, nullptr);        // lit picture in the window
//   fxrig::saveWindowPNG("shot.png", 640, 360);
#include <GL/glew.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/math/Matrix.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVScene.h"
#include "krvutils/KRVIO.h"
#include "production/BrimlockShaderCache.h"
#include "tools/fxview/WindowPng.h"

namespace deferredrig {

using Mat = Matrix<float, 4, 4, 16>;

class Rig {
public:
    Rig(int width, int height, const std::string& shaderFolder, float nearPlane = 1.0f, float farPlane = 200.0f)
        : width(width), height(height) {
        if (!KRVDemosys::shaderDataPool)
            KRVDemosys::shaderDataPool = (ownShaders = std::make_unique<DataShaderPool>()).get();
        if (!KRVDemosys::textureDataPool)
            KRVDemosys::textureDataPool = (ownTextures = std::make_unique<DataTexturePool>()).get();
        if (!KRVDemosys::screenMetrics)
            KRVDemosys::screenMetrics = (ownMetrics = std::make_unique<ScreenMetrics>()).get();
        ScreenMetrics* m = KRVDemosys::screenMetrics;
        m->setNear(nearPlane);
        m->setFar(farPlane);
        m->resize(width, height);
        m->updateMatrix();
        projection = m->getProjectionMatrix();

        const std::string saved = KRVIO::ShaderPath;
        KRVIO::ShaderPath = shaderFolder;
        struct Def {
            const char* key;
            const char* stem;
            const char* define;
        };
        const Def defs[] = {{"dummy", "deferred_dummy", nullptr},
                            {"ambient_combine", "deferred_combine_ambient", nullptr},
                            {"ambient_combine_fog", "deferred_combine_ambient_fog", nullptr},
                            {"geometry_color", "geometry", "COLOR"},
                            {"geometry_texture", "geometry", "TEXTURE"},
                            {"geometry_normalmap", "geometry", "NORMALMAP"},
                            {"deferred_pointlight", "deferred_light", "POINT_LIGHT"},
                            {"deferred_conelight", "deferred_light", "CONE_LIGHT"},
                            {"deferred_directonallight", "deferred_light", "DIRECTIONAL_LIGHT"},
                            {"deferred_pointcube", "deferred_light_cube", nullptr},
                            {"geometry_scene2floor", "geometry_scene2floor", nullptr},
                            {"geometry_texture_scroll", "geometry_texture_scroll", nullptr},
                            {"deferred_light_spot_texture", "deferred_light_spot_texture", nullptr},
                            {"volumeter1", "geometry_volumeter1", nullptr},
                            {"volumeter2", "geometry_volumeter2", nullptr}};
        for (const Def& d : defs) {
            auto* shader = new Shader();
            ResourceLoader loader;
            std::vector<std::string> defines;
            if (d.define)
                defines.push_back(d.define);
            if (!loader.loadShader(shader, {d.key, d.stem, defines}))
                errors += loader.getErrorMessage() + "\n";
            KRVDemosys::shaderDataPool->addShader(d.key, shader);
        }
        KRVIO::ShaderPath = saved;

        gbuffer = std::make_unique<FBO>(width, height);
        gbuffer->addColorTextureBuffer(GL_RGBA8, GL_RGBA);
        gbuffer->addColorTextureBuffer(GL_RGBA16F_ARB, GL_RGBA);
        gbuffer->setDepthTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
        lightBuffer = std::make_unique<FBO>(width, height);
        lightBuffer->addColorTextureBuffer(GL_RGBA, GL_RGBA);
        lightBuffer->setDepthTexture(FBO::getDepthBuffer(gbuffer.get()));
        if (!FBO::isValid(gbuffer.get()) || !FBO::isValid(lightBuffer.get()))
            errors += "G-buffer or light buffer incomplete\n";

        DeferredRenderer::init();
        renderer = std::make_unique<DeferredRenderer>(gbuffer.get(), lightBuffer.get(), shader("dummy"));
    }

    ~Rig() {
        renderer.reset();
        FBO::bind(nullptr);
        lightBuffer.reset();
        gbuffer.reset();
        if (ownShaders)
            KRVDemosys::shaderDataPool = nullptr;
        if (ownTextures)
            KRVDemosys::textureDataPool = nullptr;
        if (ownMetrics)
            KRVDemosys::screenMetrics = nullptr;
    }

    bool ok() const { return errors.empty(); }
    const std::string& error() const { return errors; }
    Shader* shader(const std::string& key) { return KRVDemosys::shaderDataPool->getShader(key); }
    DeferredRenderer& deferred() { return *renderer; }
    FBO* getGbuffer() { return gbuffer.get(); }
    FBO* getLightBuffer() { return lightBuffer.get(); }

    // A perspective of that vertical angle over the picture's own aspect, with the rig's planes,
    // in place of the screen's.
    void setFieldOfView(float degrees) {
        const float f = 1.0f / std::tan(degrees * 0.5f * 3.1415927f / 180.0f);
        const float n = KRVDemosys::screenMetrics->getNear(), F = KRVDemosys::screenMetrics->getFar();
        projection = Mat();
        projection[0] = f * height / width;
        projection[5] = f;
        projection[10] = (n + F) / (n - F);
        projection[11] = -1.0f;
        projection[14] = 2.0f * n * F / (n - F);
        projection[15] = 0.0f;
    }

    // Light shaders by type and geometry bindings, as the production wires its scenes.
    void wire(KRVScene* scene) { cache.AssignDeferredShaders(scene); }

    // Loads the rig's projection and `view`, and clears both buffers (the pool does that after
    // every frame in the demo).
    void begin(const Mat& view) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.data());
        glClearColor(0, 0, 0, 0);
        FBO::clearNow(lightBuffer.get());
        FBO::clearNow(gbuffer.get());
        FBO::bind(nullptr);
    }

    // The scene effect's passes: material table, geometry, lights.
    void passes(KRVScene* scene) {
        renderer->UpdateMaterialTexture(scene);
        renderer->renderGeometryBuffer(scene, false);
        renderer->renderLightBuffer2(scene, false);
    }

    // The scene effect's combine into `target` (null: the window), optionally with fog.
    void combine(FBO* target, bool fog = false) {
        FBO::bind(target);
        if (!target)
            glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        Shader* s = shader(fog ? "ambient_combine_fog" : "ambient_combine");
        s->use();
        s->setTextureUnit(0, "diffuseMap", FBO::getColorBuffer(gbuffer.get(), 0));
        s->setTextureUnit(1, "lightMap", FBO::getColorBuffer(lightBuffer.get(), 0));
        s->setTextureUnit(2, "materialBuffer", renderer->GetMaterialTexture());
        if (fog)
            s->setTextureUnit(3, "depthBuffer", FBO::getDepthBuffer(gbuffer.get()));
        Geometry::drawUnitQuadFullscreen();
        s->release();
    }

    // One whole frame as a scene effect draws it.
    void frame(KRVScene* scene, const Mat& view, FBO* target, bool fog = false) {
        begin(view);
        scene->calcGlobalData(0.0f);
        passes(scene);
        combine(target, fog);
    }

private:
    int width, height;
    Mat projection;
    std::string errors;
    std::unique_ptr<DataShaderPool> ownShaders;
    std::unique_ptr<DataTexturePool> ownTextures;
    std::unique_ptr<ScreenMetrics> ownMetrics;
    std::unique_ptr<FBO> gbuffer, lightBuffer;
    std::unique_ptr<DeferredRenderer> renderer;
    BrimlockShaderCache cache;
};

}  // namespace deferredrig
