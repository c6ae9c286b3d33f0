// Frame time of a deferred scene: the geometry pass (material table and G-buffer), the light pass
// with 30 point lights, and the combine into the window, at 640 x 360 and 1280 x 720. Every pass
// ends with glFinish, so the figures are what llvmpipe spends on it. The machine is shared, so
// each size runs several rounds and the fastest round counts; the load average is printed with
// the figures. Goal: 640 x 360 at 60 fps or better.
// Run from the project root under a display: xvfb-run -a build/tools/bench/bench_deferred [frames]
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "tools/scenekit/SceneWriter.h"
#include "tools/sceneview/DeferredRig.h"

namespace {

using V3 = Vector<float, 3>;
using Clock = std::chrono::steady_clock;

// Used both for the lights written into the scene and for the header line in main, so the printed
// count always matches the scene.
const int kLights = 30;
// Each window size is timed this many times; only the round with the lowest per-frame total is
// kept, so a round slowed by other work on the shared machine does not count.
const int kRounds = 5;

// A 60 x 60 floor with 24 pillars and balls, 30 coloured point lights of radius 6 spread over it.
std::string writeScene(const std::string& path) {
    scenekit::SceneWriter w;
    auto& stone = w.material("Stone").colour(0.8f, 0.8f, 0.75f).specular(0.3f, 0.3f, 0.3f).shininess(20);
    auto& metal = w.material("Metal").colour(0.4f, 0.5f, 0.9f).specular(1, 1, 1).shininess(90);
    w.object("Floor", w.mesh("Floor", scenekit::plane(60, 60, 1, 1, 4, 4)), stone);
    auto pillar = w.mesh("Pillar", scenekit::cylinder(0.8f, 6));
    auto ball = w.mesh("Ball", scenekit::sphere(1.2f));
    // Odd i gives a pillar and even i a ball, 12 of each, on a spiral whose radius grows from 6 to
    // 29 while the angle steps by 0.7 rad; for example, i = 0 gives a ball at x = 0, z = 6.
    for (int i = 0; i < 24; ++i) {
        const float a = i * 0.7f, r = 6.0f + i;
        const float x = r * std::sin(a), z = r * std::cos(a);
        if (i % 2)
            w.object("Pillar" + std::to_string(i), pillar, stone).at(x, 3, z);
        else
            w.object("Ball" + std::to_string(i), ball, metal).at(x, 1.2f, z);
    }
    // The lights lie on their own spiral, all at height 1.5: the angle steps by 2.4 rad and the
    // radius grows from 3 to 26.2 at i = 29. Each colour channel is a sine of i * 1.3 with phases
    // 2.1 rad apart, mapped into [0, 1].
    for (int i = 0; i < kLights; ++i) {
        const float a = i * 2.4f, r = 3.0f + i * 0.8f;
        const V3 colour(0.5f + 0.5f * std::sin(i * 1.3f), 0.5f + 0.5f * std::sin(i * 1.3f + 2.1f),
                        0.5f + 0.5f * std::sin(i * 1.3f + 4.2f));
        w.pointLight("Point" + std::to_string(i), colour, 6).at(r * std::sin(a), 1.5f, r * std::cos(a));
    }
    // The save error text is returned, and main treats any non-empty text as a failure.
    std::string error;
    w.save(path, &error);
    return error;
}

// Milliseconds per frame for the three timed passes. runAt fills it with the averages of its
// fastest round, so total() is the figure compared and printed.
struct Split {
    double geometry = 0, lights = 0, combine = 0;
    double total() const { return geometry + lights + combine; }
};

// Returns the milliseconds since t and moves t to now. Consecutive calls therefore measure
// back-to-back spans with no gap between them.
double since(Clock::time_point& t) {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// Returns false if SDL, the window or GLEW fail to start, or if the rig or the scene fail; in
// those cases best is left as it was. Otherwise best holds the fastest round's averages.
bool runAt(int width, int height, int frames, const std::string& scenePath, Split& best) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL) || glewInit() != GLEW_OK)
        return false;
    bool ok = true;
    {
        // The rig and the scene live in this inner block, so they are destroyed before SDL_Quit
        // below, while the GL context still exists.
        deferredrig::Rig rig(width, height, "resources/shaders/");
        KRVSceneLoader loader(scenePath);
        std::unique_ptr<KRVScene> scene(loader.loadScene());
        if (!rig.ok() || !scene) {
            std::fprintf(stderr, "bench_deferred: %s%s\n", rig.error().c_str(), loader.getErrorMessage().c_str());
            ok = false;
        } else {
            rig.wire(scene.get());
            const auto view = Matrix<float, 4, 4, 16>::lookAt(V3(0, 14, 34), V3(0, 0, 4), V3(0, -1, 0));
            // Every field starts huge, so the first round always replaces it.
            best = Split{1e9, 1e9, 1e9};
            for (int round = 0; round < kRounds; ++round) {
                Split sum;
                // Frames -2 and -1 are rendered but not summed, because of the f >= 0 test below.
                // Each round therefore adds exactly `frames` timed frames.
                for (int f = -2; f < frames; ++f) {  // two warm-up frames per round
                    rig.begin(view);
                    scene->calcGlobalData(0.0f);
                    // Finishing before the clock starts keeps the work of rig.begin and
                    // calcGlobalData out of the geometry figure.
                    glFinish();
                    Clock::time_point t = Clock::now();
                    rig.deferred().UpdateMaterialTexture(scene.get());
                    rig.deferred().renderGeometryBuffer(scene.get(), false);
                    glFinish();
                    const double g = since(t);
                    rig.deferred().renderLightBuffer2(scene.get(), false);
                    glFinish();
                    const double l = since(t);
                    rig.combine(nullptr);
                    glFinish();
                    const double c = since(t);
                    if (f >= 0) {
                        sum.geometry += g;
                        sum.lights += l;
                        sum.combine += c;
                    }
                }
                // Averages are compared by total: with 20 frames summing to 300 ms, the round
                // costs 15 ms per frame and is kept only if that beats the best so far. All three
                // fields come from the same round, so they add up to the kept total.
                if (sum.total() / frames < best.total())
                    best = Split{sum.geometry / frames, sum.lights / frames, sum.combine / frames};
            }
            // An optional screenshot is taken after timing, named from the variable plus the
            // width: for example, BENCH_DEFERRED_PNG=/tmp/d gives /tmp/d_640.png.
            if (std::getenv("BENCH_DEFERRED_PNG"))
                fxrig::saveWindowPNG(std::string(std::getenv("BENCH_DEFERRED_PNG")) + "_" + std::to_string(width) + ".png",
                                     width, height);
        }
    }
    // SDL is shut down after each size so the next call to runAt can open a fresh window at the
    // new size.
    SDL_Quit();
    return ok;
}

// Reads the first three fields of /proc/loadavg (the 1, 5 and 15 minute averages). If the file
// cannot be read, the strings stay empty.
std::string loadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number; the clamp to 1 keeps the divisions by frames in
    // runAt away from zero.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    char folder[] = "/tmp/bench_deferred_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("bench_deferred: temporary folder");
        return 1;
    }
    const std::string scenePath = std::string(folder) + "/bench.vbo";
    const std::string error = writeScene(scenePath);
    if (!error.empty()) {
        std::fprintf(stderr, "bench_deferred: %s\n", error.c_str());
        return 1;
    }
    std::printf("Deferred frame: geometry, %d point lights (radius 6), combine; fastest of %d rounds of %d frames\n",
                kLights, kRounds, frames);
    std::printf("Load average before: %s\n", loadAverage().c_str());
    // A failed size sets status to 1 but does not stop the other sizes. The goal line is printed
    // only when every size ran.
    int status = 0;
    const int sizes[][2] = {{640, 360}, {1280, 720}};
    for (auto& s : sizes) {
        Split t;
        if (!runAt(s[0], s[1], frames, scenePath, t)) {
            status = 1;
            continue;
        }
        std::printf("%4dx%-4d  %6.2f ms (%5.1f fps)  geometry %5.2f ms (%2.0f%%)  lights %5.2f ms (%2.0f%%)  "
                    "combine %5.2f ms (%2.0f%%)\n",
                    s[0], s[1], t.total(), 1000.0 / t.total(), t.geometry, 100 * t.geometry / t.total(), t.lights,
                    100 * t.lights / t.total(), t.combine, 100 * t.combine / t.total());
    }
    std::printf("Load average after: %s\n", loadAverage().c_str());
    if (status == 0)
        std::printf("Goal 640x360 at 60 fps (16.7 ms)\n");
    std::remove(scenePath.c_str());
    // rmdir removes only an empty folder, so the scene file is deleted first.
    rmdir(folder);
    return status;
}
