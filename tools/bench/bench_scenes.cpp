// Frame time of each of the production's scene effects at 640 x 360 (the G-buffer and light
// buffers are window-sized, so quality Low changes nothing here), split into the geometry pass
// (material table and G-buffer), the light pass, and the rest of the effect's frame (combine,
// reflections, refraction, sprites, spectrum textures). Every part ends with glFinish, so the
// figures are what llvmpipe spends on it. The machine is shared: each scene runs several rounds
// and the fastest counts; the load average is printed with the figures. Goal: 30 fps or better.
// Run from the project root after the content step, under a display:
//   xvfb-run -a build/tools/bench/bench_scenes [frames]
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "demosys/scene/KRVCamera.h"
#include "tools/scenefx/SceneEffectRig.h"

namespace {

using Clock = std::chrono::steady_clock;
using Mat = Matrix<float, 4, 4, 16>;

const int kW = 640, kH = 360, kRounds = 3;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Target {
    const char* effect;
    const char* scene;
};

DeferredRenderer* rendererOf(Effect* e) {
    if (auto* s = dynamic_cast<Scene1Effect*>(e)) return s->renderer;
    if (auto* s = dynamic_cast<Scene2Effect*>(e)) return s->renderer;
    if (auto* s = dynamic_cast<Scene4Effect*>(e)) return s->renderer;
    if (auto* s = dynamic_cast<Scene5Effect*>(e)) return s->renderer;
    if (auto* s = dynamic_cast<Scene6Effect*>(e)) return s->renderer;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_scenes: no display (run under xvfb-run)\n");
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (!SDL_SetVideoMode(kW, kH, 32, SDL_OPENGL) || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_scenes: cannot open a GL window\n");
        return 1;
    }
    {
        sceneeffectrig::Rig rig(kW, kH, "resources/");
        if (!rig.ok()) {
            std::fprintf(stderr, "bench_scenes: %s(run scripts/content first)\n", rig.error().c_str());
            return 1;
        }
        const char* const playing[][3] = {
            {"scene_2_effect", "bounce_radius", "1.5"}, {"scene_2_effect", "bounce_frame", "60"},
            {"scene_2_effect", "spotatt", "1"},         {"scene_4_effect", "greets", "1"},
            {"scene_4_effect", "light_rot", "40"},      {"scene_4_effect", "globalI", "2"},
            {"scene_5_effect", "wobble", "1"},          {"scene_5_effect", "bulge_radius", "1"},
            {"scene_6_effect", "intensity", "1"},       {"scene_6_effect", "global", "0.5"},
            {"scene_6_effect", "bounce_radius", "2"},   {"scene_6_effect", "bounce_frame", "90"}};
        for (auto& t : playing)
            sceneeffectrig::Rig::set(rig.effect(t[0]), t[1], std::strtof(t[2], nullptr));

        std::ifstream loadavg("/proc/loadavg");
        std::string load;
        std::getline(loadavg, load);
        std::printf("scene effects at %dx%d, %d frames, fastest of %d rounds (load %s)\n", kW, kH, frames, kRounds,
                    load.c_str());
        std::printf("%-16s %10s %10s %10s %10s %8s\n", "effect", "geometry", "lights", "rest", "frame", "fps");
        const Target targets[] = {{"scene_1_effect", "scene1"},
                                  {"scene_2_effect", "scene2"},
                                  {"scene_4_effect", "scene4"},
                                  {"scene_5_effect", "scene5"},
                                  {"scene_6_effect", "scene6"}};
        for (const Target& t : targets) {
            Effect* e = rig.effect(t.effect);
            KRVScene* scene = rig.scene(t.scene);
            DeferredRenderer* renderer = rendererOf(e);
            // Scene 6 sets its own view; its passes are timed from its file's view of the tube.
            const Mat fileView = scene->GetCamera("View")->getMatrixRef().getInverse();
            const Mat view = std::string(t.scene) == "scene6" ? Mat() : fileView;
            double best[4] = {1e9, 1e9, 1e9, 1e9};
            for (int round = 0; round < kRounds; ++round) {
                double total = 0, geometry = 0, lights = 0;
                for (int f = 0; f < frames; ++f) {
                    const unsigned int time = 1000u + 33u * static_cast<unsigned int>(f);
                    glFinish();
                    const auto a = Clock::now();
                    rig.frame(e, time, view);
                    glFinish();
                    const auto b = Clock::now();
                    // The same passes again over the frame's animated scene, one at a time.
                    rig.begin(fileView);
                    glFinish();
                    const auto c = Clock::now();
                    renderer->UpdateMaterialTexture(scene);
                    renderer->renderGeometryBuffer(scene, false);
                    glFinish();
                    const auto d = Clock::now();
                    renderer->renderLightBuffer2(scene, false);
                    glFinish();
                    const auto g = Clock::now();
                    total += ms(a, b);
                    geometry += ms(c, d);
                    lights += ms(d, g);
                }
                total /= frames;
                geometry /= frames;
                lights /= frames;
                if (total < best[3]) {
                    best[0] = geometry;
                    best[1] = lights;
                    best[2] = std::max(0.0, total - geometry - lights);
                    best[3] = total;
                }
            }
            std::printf("%-16s %8.1fms %8.1fms %8.1fms %8.1fms %8.1f\n", t.effect, best[0], best[1], best[2], best[3],
                        1000.0 / best[3]);
        }
    }
    SDL_Quit();
    return 0;
}
