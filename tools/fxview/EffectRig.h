#pragma once
// A bench for the image effects without the loader or the timeline: the production's shaders
// compiled from a shader folder, the framebuffers at the sizes of quality Low, small stand-in
// pictures made in code (a test card, noise, overlays, title cards, warp textures), and each
// effect wired to them as the production wires it. Effects are made with their tracks and init
// already run; set() gives a track one constant value. Used by fxview, the effect benchmark and
// the effect tests. Needs a current GL context; owns everything it makes.
#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demosys/effect/Effect.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "krvutils/KRVIO.h"
#include "production/effects/CameraLensEffect.h"
#include "production/effects/DOFEffect.h"
#include "production/effects/GlowEffect.h"
#include "production/effects/PostProcessEffect.h"
#include "production/effects/RadialBlurEffect.h"
#include "production/effects/TitleEffect.h"
#include "production/effects/WarpspeedEffect.h"

namespace fxrig {

struct RGBA {
    unsigned char r, g, b, a;
};

// A w x h RGBA texture whose pixel (x, y), row 0 at the bottom, is paint(x, y).
inline Texture* makeTexture(int w, int h, const std::function<RGBA(int, int)>& paint,
                            unsigned int target = GL_TEXTURE_2D) {
    std::vector<unsigned char> px;
    px.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA c = paint(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return new Texture(w, h, target, GL_RGBA, GL_RGBA, px.data());
}

// Repeatable pseudo-random byte for (x, y, seed).
inline unsigned char hashByte(int x, int y, int seed) {
    unsigned int h = static_cast<unsigned int>(x) * 374761393u + static_cast<unsigned int>(y) * 668265263u +
                     static_cast<unsigned int>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<unsigned char>((h ^ (h >> 16)) & 0xff);
}

// 256 x 256 card: colour bars on top, a grey ramp across the middle, a checkerboard and a small
// white sun on dark blue at the bottom, a thin white grid every 32 pixels over all of it.
inline RGBA testCard(int x, int y) {
    if (x % 32 == 0 || y % 32 == 0)
        return {255, 255, 255, 255};
    if (y >= 171) {
        static const RGBA bars[8] = {{235, 235, 235, 255}, {235, 235, 16, 255}, {16, 235, 235, 255},
                                     {16, 235, 16, 255},   {235, 16, 235, 255}, {235, 16, 16, 255},
                                     {16, 16, 235, 255},   {16, 16, 16, 255}};
        return bars[x / 32];
    }
    if (y >= 86) {
        const unsigned char v = static_cast<unsigned char>(x);
        return {v, v, v, 255};
    }
    const int dx = x - 190, dy = y - 43;
    if (dx * dx + dy * dy < 18 * 18)
        return {255, 255, 255, 255};
    if (x < 128)
        return ((x / 8 + y / 8) % 2) ? RGBA{200, 120, 40, 255} : RGBA{20, 30, 60, 255};
    return {20, 30, 60, 255};
}

class Rig {
public:
    // Quality Low framebuffer sizes.
    static constexpr int kOffscreen = 1024, kStaging = 1024, kGlowPre = 512, kBlurPre = 128, kBlur = 128;

    // Compiles the production's image-effect shaders from `shaderFolder` (ending in '/'); ok()
    // tells whether all of them built, error() what failed.
    explicit Rig(const std::string& shaderFolder) {
        const std::string saved = KRVIO::ShaderPath;
        KRVIO::ShaderPath = shaderFolder;
        const char* const stems[][2] = {{"b_n_c_shader", "BrightnessContrast"}, {"blur_x", "Gaussian_x"},
                                        {"blur_y", "Gaussian_y"}, {"copy", "Copy"}, {"screen", "Screen"},
                                        {"post_process_shader", "PostProcess"}, {"zoom_blend", "ZoomBlend"},
                                        {"dof", "DOF"}, {"warpspeed_shader", "Warpspeed"}};
        for (auto& s : stems) {
            auto shader = std::make_unique<Shader>();
            ResourceLoader loader;
            if (!loader.loadShader(shader.get(), {s[0], s[1], {}}))
                errors += loader.getErrorMessage() + "\n";
            shaders[s[0]] = std::move(shader);
        }
        KRVIO::ShaderPath = saved;

        addFBO("offscreen0", kOffscreen, true);
        addFBO("offscreen1", kOffscreen, true);
        addFBO("staging0", kStaging, true);
        addFBO("staging1", kStaging, true);
        addFBO("glow_pre", kGlowPre, false);
        addFBO("blur_pre", kBlurPre, false);
        addFBO("blurx", kBlur, false);
        addFBO("blury", kBlur, false);
        // The depth-of-field levels: half, quarter and eighth of the offscreen frame.
        addFBO("dof_level1", kOffscreen / 2, false);
        addFBO("dof_level2", kOffscreen / 4, false);
        addFBO("dof_level3", kOffscreen / 8, false);

        card = own(makeTexture(256, 256, testCard));
        noise = own(makeTexture(128, 128, [](int x, int y) {
            return RGBA{hashByte(x, y, 1), hashByte(x, y, 2), hashByte(x, y, 3), 255};
        }));
        distort = own(makeTexture(256, 1, [](int x, int) {
            // a few slow waves plus a burst of jitter
            const double v = 0.5 + 0.3 * std::sin(x * 0.05) + (x > 160 && x < 190 ? (hashByte(x, 0, 9) - 128) / 400.0 : 0);
            return RGBA{static_cast<unsigned char>(std::lround(255 * std::fmin(1.0, std::fmax(0.0, v)))), 0, 0, 255};
        }, GL_TEXTURE_1D));
        for (int i = 0; i < 5; ++i)
            overlays.push_back(own(makeTexture(64, 36, [i](int x, int y) {
                // overlay i: a coloured border on side (i % 4) of a transparent picture
                const bool edge = (i % 4 == 0 && x < 4) || (i % 4 == 1 && x >= 60) || (i % 4 == 2 && y < 4) ||
                                  (i % 4 == 3 && y >= 32);
                return edge ? RGBA{static_cast<unsigned char>(60 * i + 15), 255, 255, 255} : RGBA{0, 0, 0, 0};
            })));
        for (int i = 0; i < 11; ++i)
            pictures.push_back(own(makeTexture(64, 64, [i](int x, int y) {
                // picture i: a disc of its own colour on transparency
                const int dx = x - 32, dy = y - 32;
                if (dx * dx + dy * dy >= 28 * 28)
                    return RGBA{0, 0, 0, 0};
                return RGBA{static_cast<unsigned char>(i & 1 ? 255 : 40), static_cast<unsigned char>(i & 2 ? 255 : 40),
                            static_cast<unsigned char>(i & 4 || i == 0 ? 255 : 40), 255};
            })));
        for (int seed = 0; seed < 2; ++seed)
            warp.push_back(own(makeTexture(128, 128, [seed](int x, int y) {
                // thin bright streaks along v, broken up at random
                const unsigned char column = hashByte(x, 0, 20 + seed);
                const unsigned char along = hashByte(x, y / 16, 30 + seed);
                const int v = column > 200 && along > 90 ? column : column / 8;
                return RGBA{static_cast<unsigned char>(v * (seed ? 0.7 : 1.0)), static_cast<unsigned char>(v * 0.85),
                            static_cast<unsigned char>(v), 255};
            })));
    }

    bool ok() const { return errors.empty(); }
    const std::string& error() const { return errors; }
    Shader* shader(const std::string& key) { return shaders.at(key).get(); }
    FBO* fbo(const std::string& key) { return fbos.at(key).get(); }

    PostProcessEffect* postProcess() {
        auto* e = make<PostProcessEffect>();
        e->overlay1 = overlays[0];
        e->overlay2 = overlays[1];
        e->overlay3 = overlays[2];
        e->overlay4 = overlays[3];
        e->overlay5 = overlays[4];
        e->noiseTexture = noise;
        e->distortTexture = distort;
        e->shader = shader("post_process_shader");
        e->sourceFBO = fbo("staging0");
        return init(e);
    }
    GlowEffect* glow() {
        auto* e = make<GlowEffect>();
        e->blurSource = fbo("blur_pre");
        e->horizontalTarget = fbo("blurx");
        e->verticalTarget = fbo("blury");
        e->glowSource = fbo("glow_pre");
        e->blurX = shader("blur_x");
        e->blurY = shader("blur_y");
        e->mix = shader("screen");
        e->colorShader = shader("b_n_c_shader");
        return init(e);
    }
    RadialBlurEffect* radialBlur() {
        auto* e = make<RadialBlurEffect>();
        e->source = fbo("staging1");
        e->workA = fbo("blurx");
        e->workB = fbo("blury");
        e->zoomShader = shader("zoom_blend");
        e->mix = shader("screen");
        return init(e);
    }
    DOFEffect* dof() {
        auto* e = make<DOFEffect>();
        e->sharpFrame = fbo("offscreen1");
        e->level1 = fbo("dof_level1");
        e->level2 = fbo("dof_level2");
        e->level3 = fbo("dof_level3");
        e->depthSource = fbo("offscreen1");
        e->shader = shader("dof");
        return init(e);
    }
    CameraLensEffect* cameraLens() { return init(make<CameraLensEffect>()); }
    TitleEffect* title() {
        auto* e = make<TitleEffect>();
        Texture** slots[] = {&e->title1, &e->title2, &e->title3, &e->title4, &e->title5, &e->logo,
                             &e->credit1, &e->credit2, &e->credit3, &e->credit4, &e->credit5};
        for (int i = 0; i < 11; ++i)
            *slots[i] = pictures[static_cast<std::size_t>(i)];
        e->sourceFBO = fbo("staging0");
        return init(e);
    }
    WarpspeedEffect* warpspeed() {
        auto* e = make<WarpspeedEffect>();
        e->shader = shader("warpspeed_shader");
        e->texture1 = warp[0];
        e->texture2 = warp[1];
        return init(e);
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

    // Fills `target` with `picture` (the test card when null), stretched over it. With a depth
    // ramp the depth runs from the near plane at the left edge to the far plane at the right.
    void feed(FBO* target, Texture* picture = nullptr, bool depthRamp = false) {
        Texture* t = picture ? picture : card;
        FBO::bind(target);
        FBO::clearNow(target);
        Geometry::IdentityScope identity;
        glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        if (depthRamp) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_ALWAYS);
            glDepthMask(GL_TRUE);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        t->bind();
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 1, depthRamp ? -1.0f : 0.0f);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, depthRamp ? -1.0f : 0.0f);
        glTexCoord2f(1, 0);
        glVertex3f(1, -1, depthRamp ? 1.0f : 0.0f);
        glTexCoord2f(1, 1);
        glVertex3f(1, 1, depthRamp ? 1.0f : 0.0f);
        glEnd();
        t->release();
        glPopAttrib();
    }

    // What the framebuffer pool does after every frame: clears each marked framebuffer, then
    // binds the window.
    void clearMarked() {
        for (auto& [key, f] : fbos)
            if (FBO::hasClearFlag(f.get()))
                FBO::clearNow(f.get());
        FBO::bind(nullptr);
    }

    Texture* testCardTexture() { return card; }
    Texture* picture(int i) { return pictures[static_cast<std::size_t>(i)]; }

private:
    template <class E>
    E* make() {
        auto* e = new E();
        e->registerTracks();
        effects.emplace_back(e);
        return e;
    }
    template <class E>
    E* init(E* e) {
        e->init();
        return e;
    }
    Texture* own(Texture* t) {
        textures.emplace_back(t);
        return t;
    }
    void addFBO(const std::string& key, int size, bool depth) {
        fbos[key] = std::make_unique<FBO>(size, size, depth, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    }

    std::string errors;
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::map<std::string, std::unique_ptr<FBO>> fbos;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Effect>> effects;
    Texture* card = nullptr;
    Texture* noise = nullptr;
    Texture* distort = nullptr;
    std::vector<Texture*> overlays, pictures, warp;
};

}  // namespace fxrig
