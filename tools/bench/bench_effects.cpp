// Cost of each image effect per frame at quality Low (its framebuffer sizes), at 640 x 360 and
// 1280 x 720 windows, with the framebuffer pool's clearing of marked targets included, and the
// post chain of the production (glow into staging0, then post-process to the window). Goal for
// the chain: at most a third of a 30 fps frame, 11 ms. Each frame ends with glFinish, so the
// figures are what llvmpipe spends, not what the driver queued. Run from the project root under
// a display: xvfb-run -a build/tools/bench/bench_effects [frames]
#include <GL/glew.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "tools/fxview/EffectRig.h"

namespace {

// Returns the average wall time per frame over `frames` frames, after three untimed warm-up
// frames. Each frame passes i * 33 as the time, clears the marked pool targets and waits on
// glFinish, so the figure covers finished rendering. main guarantees frames > 0.
double msPerFrame(fxrig::Rig& rig, int frames, const std::function<void(unsigned int)>& body) {
    for (int i = 0; i < 3; ++i) {  // warm up: shader variants, texture uploads
        body(static_cast<unsigned int>(i) * 33);
        rig.clearMarked();
    }
    // Anything still queued from the warm-up finishes before the clock starts.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        body(static_cast<unsigned int>(i) * 33);
        rig.clearMarked();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void set(Effect* e, std::initializer_list<std::pair<const char*, float>> values) {
    for (auto& [track, v] : values)
        fxrig::Rig::set(e, track, v);
}

// Returns false if SDL, the window, GLEW or the shaders fail. On success, chain receives the
// milliseconds per frame of glow followed by post-process.
bool runAt(int width, int height, int frames, double& chain) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL) || glewInit() != GLEW_OK)
        return false;
    ScreenMetrics metrics;
    metrics.resize(width, height);
    // The global points at a local object here; it is set back to null below, once the rig's block
    // has closed.
    KRVDemosys::screenMetrics = &metrics;
    {
        fxrig::Rig rig("resources/shaders/");
        if (!rig.ok()) {
            std::fprintf(stderr, "bench_effects: shaders did not build:\n%s", rig.error().c_str());
            return false;
        }
        rig.feed(rig.fbo("staging0"));
        rig.feed(rig.fbo("staging1"));
        rig.feed(rig.fbo("glow_pre"));
        rig.feed(rig.fbo("offscreen1"), nullptr, true);

        PostProcessEffect* post = rig.postProcess();
        set(post, {{"frame_pos_x", -1}, {"frame_pos_y", 0.8f}, {"frame_width", 2}, {"frame_height", 1.6f},
                   {"aberration", 3}, {"noise_strength", 0.1f}, {"vignett_radius", 0.6f}, {"distort", 0.2f},
                   {"overlay", 1}});
        GlowEffect* glow = rig.glow();
        set(glow, {{"post_brightness", -0.4f}, {"post_contrast", 1}, {"blur_radius", 2}, {"kernel_amp", 1}});
        RadialBlurEffect* radial = rig.radialBlur();
        set(radial, {{"num_passes", 30}, {"multiply", 0.8f}});
        DOFEffect* dof = rig.dof();
        set(dof, {{"focus_range", 0.3f}});
        TitleEffect* title = rig.title();
        set(title, {{"texindex", 20}, {"blend", 0.5f}, {"fade", 1}});
        WarpspeedEffect* warp = rig.warpspeed();
        set(warp, {{"move", 0.3f}, {"intensity", 1}, {"speedlayer_alpha", 0.7f}, {"accelerate", 1}});

        // Times one effect alone, drawing into target; nullptr is the case labelled "-> window" in
        // the rows below. The 33 passed with t matches the 33 ms steps of msPerFrame.
        auto alone = [&](Effect* e, FBO* target) {
            return msPerFrame(rig, frames, [e, target](unsigned int t) { e->draw(t, 33, target); });
        };
        std::printf("window %dx%d, quality Low, %d frames each (ms per frame):\n", width, height, frames);
        // This baseline costs only the clearing of marked targets and glFinish; subtract it from
        // the rows below to see each effect's own cost.
        std::printf("  %-44s %7.2f\n", "nothing (clearing marked framebuffers only)",
                    msPerFrame(rig, frames, [](unsigned int) {}));
        std::printf("  %-44s %7.2f\n", "post-process 1024 source -> window", alone(post, nullptr));
        std::printf("  %-44s %7.2f\n", "glow 512 source -> staging0 (1024)", alone(glow, rig.fbo("staging0")));
        std::printf("  %-44s %7.2f\n", "radial blur 1024 source, 30 passes at 128 -> window", alone(radial, nullptr));
        std::printf("  %-44s %7.2f\n", "depth of field 1024 + levels -> window", alone(dof, nullptr));
        std::printf("  %-44s %7.2f\n", "title (5 frames) via 1024 work buffer -> window", alone(title, nullptr));
        std::printf("  %-44s %7.2f\n", "warp speed -> window", alone(warp, nullptr));
        // Both draws get the same t, as in one production frame: glow fills staging0, then
        // post-process writes to the window.
        chain = msPerFrame(rig, frames, [&](unsigned int t) {
            glow->draw(t, 33, rig.fbo("staging0"));
            post->draw(t, 33, nullptr);
        });
        std::printf("  %-44s %7.2f  (goal <= 11)\n", "post chain: glow -> staging0, post -> window", chain);
    }
    KRVDemosys::screenMetrics = nullptr;
    SDL_Quit();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is not a number gives 0, which the check below rejects together with a
    // missing DISPLAY.
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    if (!std::getenv("DISPLAY") || frames <= 0) {
        std::fprintf(stderr, "usage: xvfb-run -a bench_effects [frames]  (from the project root)\n");
        return 1;
    }
    bool met = true;
    // Exit codes: 1 if either window cannot be opened, 2 if the chain exceeds 11 ms at either
    // size, and 0 otherwise; met carries the result across both sizes.
    for (auto [w, h] : {std::pair{640, 360}, std::pair{1280, 720}}) {
        double chain = 0;
        if (!runAt(w, h, frames, chain)) {
            std::fprintf(stderr, "bench_effects: no GL window at %dx%d: %s\n", w, h, SDL_GetError());
            return 1;
        }
        met = met && chain <= 11.0;
    }
    return met ? 0 : 2;
}
