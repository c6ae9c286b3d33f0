#pragma once
// The production's five scene effects without the loader or the timeline: the scenes and the
// pictures they use read from a resource folder, the shaders compiled from the shader folder, the
// production's shader cache wired over them, one renderer per effect, and a music clock stand-in
// whose spectrum is made up from the time (a beat every 400 ms, bass heavy, the right channel
// brighter than the left). Used by scenefx, the scene-effect tests and the benchmark.
//
// Needs a current GL context (the window is the frame's size). Installs the pools, the screen
// metrics, the timer and the shader cache in the registry and removes them again; owns everything
// it makes.
//
//   sceneeffectrig::Rig rig(640, 360, "resources/");
//   Effect* e = rig.effect("scene_4_effect");
//   sceneeffectrig::Rig::set(e, "greets", 1);
//   rig.frame(e, 12000);                       // into the window
#include <GL/glew.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timeline/TrackKeyFrame.h"
#include "demosys/timing/Timer.h"
#include "krvutils/KRVIO.h"
#include "production/effects/Scene1Effect.h"
#include "production/effects/Scene2Effect.h"
#include "production/effects/Scene4Effect.h"
#include "production/effects/Scene5Effect.h"
#include "production/effects/Scene6Effect.h"
#include "tools/sceneview/DeferredRig.h"

namespace sceneeffectrig {

// A clock that is told the time, with a spectrum made up from it.
class SyntheticTimer : public Timer {
public:
    unsigned int now = 0;
    float gain = 1.0f;  // 0: silence
    unsigned int getTime() override { return now; }
    void GetDirectSoundData(Timer::SoundChannel channel, int count, float* out) override {
        const float beat = std::fmod(static_cast<float>(now), 400.0f) / 400.0f;  // 0 on the beat
        const float kick = std::exp(-6.0f * beat), hat = std::exp(-10.0f * std::fabs(beat - 0.5f));
        for (int i = 0; i < count; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(count);  // 0..1 of the band
            float v = 0.12f * kick * std::exp(-12.0f * f) + 0.01f * hat * (f > 0.3f ? 1.0f : 0.2f) +
                      0.004f * (1.0f + std::sin(0.7f * static_cast<float>(i) + 0.001f * static_cast<float>(now)));
            if (channel == Timer::RIGHT)
                v *= 0.2f + 0.8f * f;
            out[i] = v * gain;
        }
    }
};

class Rig {
public:
    Rig(int width, int height, const std::string& resourceFolder) : width(width), height(height) {
        KRVDemosys::shaderDataPool = shaderPool.get();
        KRVDemosys::textureDataPool = texturePool.get();
        KRVDemosys::sceneDataPool = scenePool.get();
        KRVDemosys::fboDataPool = fboPool.get();
        KRVDemosys::screenMetrics = &metrics;
        KRVDemosys::timer = &timer;
        KRVDemosys::shaderCache = &cache;
        deferred = std::make_unique<deferredrig::Rig>(width, height, resourceFolder + "shaders/");
        if (!deferred->ok())
            errors += deferred->error();

        const std::string savedShaders = KRVIO::ShaderPath, savedTextures = KRVIO::TexturePath,
                          savedScenes = KRVIO::ScenePath;
        KRVIO::ShaderPath = resourceFolder + "shaders/";
        KRVIO::TexturePath = resourceFolder + "graphics/";
        KRVIO::ScenePath = resourceFolder + "objects/";
        const char* const more[][2] = {{"reflect_mask", "scene2_reflectmask"}, {"refract", "refract"},
                                       {"color_shader", "Color"}, {"point_light", "point_light"},
                                       {"screen", "Screen"}, {"volume_meters_shader", "VolumeMeters"},
                                       {"point_light_texture", "point_light_texture"}};
        for (auto& s : more) {
            auto* shader = new Shader();
            ResourceLoader loader;
            if (!loader.loadShader(shader, {s[0], s[1], {}}))
                errors += loader.getErrorMessage() + "\n";
            shaders.addShader(s[0], shader);
        }

        lightBuffer2 = new FBO(width, height);
        lightBuffer2->addColorTextureBuffer(GL_RGBA, GL_RGBA);
        lightBuffer2->setDepthTexture(FBO::getDepthBuffer(deferred->getGbuffer()));
        fbos.addFBO("lightBuffer2", lightBuffer2);
        offscreen = new FBO(width, height);
        offscreen->addColorTextureBuffer(GL_RGBA, GL_RGBA);
        fbos.addFBO("offscreen0", offscreen);

        // The production's textures that the scenes and effects use, then those the scenes name.
        KRVDemosys::TextureList.clear();
        const char* const table[][3] = {
            {"color_noise", "Noise.png", "0"}, {"light_sprite", "LightSprite.png", "0"},
            {"Concrete2048NormalMap.png", "Concrete2048NormalMap.png", "1"},
            {"asphaltNormalMap.png", "asphaltNormalMap.png", "1"}, {"dotlight", "dot.png", "0"},
            {"smooth_noise", "SmoothNoise.png", "1"}, {"greet_1", "Greet1.png", "0"},
            {"greet_2", "Greet2.png", "0"}, {"greet_3", "Greet3.png", "0"}, {"greet_4", "Greet4.png", "0"},
            {"greet_5", "Greet5.png", "0"}, {"greet_6", "Greet6.png", "0"}};
        for (auto& t : table)
            KRVDemosys::TextureList.push_back({t[0], t[1], GL_TEXTURE_2D, t[2][0] == '1'});
        const char* const files[][2] = {{"scene1", "Scene1.vbo"}, {"scene2", "Scene2Alternativ.vbo"},
                                        {"scene4", "Scene4.vbo"}, {"scene5", "Scene5+.vbo"}, {"scene6", "Scene6.vbo"}};
        for (auto& f : files) {
            KRVSceneLoader loader(KRVIO::ScenePath + f[1]);
            KRVScene* scene = loader.loadScene();
            if (!scene) {
                errors += loader.getErrorMessage() + "\n";
                continue;
            }
            scenes.addObject(f[0], scene);
        }
        for (const ResourceInfo::TextureInfo& info : KRVDemosys::TextureList) {
            if (textures.isFileInPool(info.file))
                continue;
            Texture* t = KRVIO::loadTexture(KRVIO::TexturePath + info.file, info.target, info.mipmap);
            if (!t) {
                errors += "cannot load " + KRVIO::TexturePath + info.file + "\n";
                continue;
            }
            t->setFilename(info.file);
            textures.addTexture(info.name, t);
        }
        KRVIO::ShaderPath = savedShaders;
        KRVIO::TexturePath = savedTextures;
        KRVIO::ScenePath = savedScenes;
        if (!errors.empty())
            return;
        for (auto& f : files)
            scenes.getObject(f[0])->mapTextureData();
        cache.init();
    }

    ~Rig() {
        effects.clear();
        renderers.clear();
        FBO::bind(nullptr);
        fboPool.reset();  // lightBuffer2 shares the G-buffer's depth, so it goes first
        deferred.reset();
        scenePool.reset();
        texturePool.reset();
        shaderPool.reset();
        KRVDemosys::TextureList.clear();
        KRVDemosys::shaderCache = nullptr;
        KRVDemosys::timer = nullptr;
        KRVDemosys::fboDataPool = nullptr;
        KRVDemosys::sceneDataPool = nullptr;
        KRVDemosys::textureDataPool = nullptr;
        KRVDemosys::shaderDataPool = nullptr;
        KRVDemosys::screenMetrics = nullptr;
    }

    bool ok() const { return errors.empty(); }
    const std::string& error() const { return errors; }
    KRVScene* scene(const std::string& key) { return scenes.getObject(key); }
    FBO* getLightBuffer2() { return lightBuffer2; }
    SyntheticTimer& clock() { return timer; }

    // The named instance ("scene_1_effect" ... "scene_6_effect") with its resources and tracks,
    // made and initialised on first use.
    Effect* effect(const std::string& name) {
        auto found = effects.find(name);
        if (found != effects.end())
            return found->second.get();
        renderers.push_back(std::make_unique<DeferredRenderer>(deferred->getGbuffer(), deferred->getLightBuffer(),
                                                               shaders.getShader("dummy")));
        DeferredRenderer* r = renderers.back().get();
        Effect* e = nullptr;
        if (name == "scene_1_effect") {
            auto* s = new Scene1Effect();
            s->renderer = r;
            s->scene = scene("scene1");
            s->pointLightShader = shaders.getShader("point_light");
            s->colorShader = shaders.getShader("color_shader");
            s->screenShader = shaders.getShader("screen");
            s->offscreen = offscreen;
            s->lightSprite = textures.getTexture("light_sprite");
            e = s;
        } else if (name == "scene_2_effect") {
            auto* s = new Scene2Effect();
            s->renderer = r;
            s->scene = scene("scene2");
            s->reflectMask = shaders.getShader("reflect_mask");
            s->combineFog = shaders.getShader("ambient_combine_fog");
            s->lightBuffer2 = lightBuffer2;
            e = s;
        } else if (name == "scene_4_effect") {
            auto* s = new Scene4Effect();
            s->renderer = r;
            s->scene = scene("scene4");
            s->spotTextureShader = shaders.getShader("deferred_light_spot_texture");
            e = s;
        } else if (name == "scene_5_effect") {
            auto* s = new Scene5Effect();
            s->renderer = r;
            s->scene = scene("scene5");
            s->colorShader = shaders.getShader("color_shader");
            s->refractShader = shaders.getShader("refract");
            s->volumeMetersShader = shaders.getShader("volume_meters_shader");
            s->pointLightTexture = shaders.getShader("point_light_texture");
            s->dotLight = textures.getTexture("dotlight");
            s->lightSprite = textures.getTexture("light_sprite");
            s->lightBuffer2 = lightBuffer2;
            s->smoothNoise = textures.getTexture("smooth_noise");
            s->combine = shaders.getShader("ambient_combine");
            e = s;
        } else if (name == "scene_6_effect") {
            auto* s = new Scene6Effect();
            s->renderer = r;
            s->scene = scene("scene6");
            s->colorShader = shaders.getShader("color_shader");
            s->combine = shaders.getShader("ambient_combine");
            e = s;
        } else {
            return nullptr;
        }
        e->registerTracks();
        e->init();
        effects[name].reset(e);
        return e;
    }

    // Gives the named track of `e` the constant value v; false for a name it does not have.
    static bool set(Effect* e, const std::string& track, float v) {
        for (int i = 0; i < e->getTrackCount(); ++i)
            if (e->getTrackPointer(i)->getName() == track) {
                e->getTrackPointer(i)->addKeyframe(new TrackKeyFrameInterpolate(0, 0, v));
                return true;
            }
        return false;
    }

    // Loads the projection and `view` and clears the G-buffer and the light buffer.
    void begin(const Matrix<float, 4, 4, 16>& view) { deferred->begin(view); }

    // One frame of `e` at `time` into the window (or `target`, as the timeline hands scene 5 the
    // glow framebuffer), seen from `view` (the camera lens effect's matrix; scene 6 sets its own).
    // The buffers are cleared first, as the pool does after every frame.
    void frame(Effect* e, unsigned int time, const Matrix<float, 4, 4, 16>& view, unsigned int frameTime = 33,
               FBO* target = nullptr) {
        timer.now = time;
        deferred->begin(view);
        FBO::clearNow(lightBuffer2);
        if (target)
            FBO::clearNow(target);
        FBO::bind(nullptr);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        e->predraw(time);
        e->draw(time, frameTime, target);
        e->postdraw(time);
        FBO::bind(nullptr);
    }

private:
    int width, height;
    std::unique_ptr<DataShaderPool> shaderPool = std::make_unique<DataShaderPool>();
    std::unique_ptr<DataTexturePool> texturePool = std::make_unique<DataTexturePool>();
    std::unique_ptr<DataObjectPool> scenePool = std::make_unique<DataObjectPool>();
    std::unique_ptr<DataFBOPool> fboPool = std::make_unique<DataFBOPool>();
    DataShaderPool& shaders = *shaderPool;
    DataTexturePool& textures = *texturePool;
    DataObjectPool& scenes = *scenePool;
    DataFBOPool& fbos = *fboPool;
    ScreenMetrics metrics;
    SyntheticTimer timer;
    BrimlockShaderCache cache;
    std::unique_ptr<deferredrig::Rig> deferred;
    FBO* lightBuffer2 = nullptr;
    FBO* offscreen = nullptr;
    std::vector<std::unique_ptr<DeferredRenderer>> renderers;
    std::map<std::string, std::unique_ptr<Effect>> effects;
    std::string errors;
};

}  // namespace sceneeffectrig
