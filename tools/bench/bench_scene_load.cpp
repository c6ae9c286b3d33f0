// Loads a generated scene of 300 objects over 50 meshes (about 100,000 triangles) with the scene
// loader, and splits the time into file read (fetching and parsing), de-indexing and GPU upload.
// The median of several runs is printed, once from loose files and once from a 7z archive.
// Run under Xvfb:  xvfb-run -a -s "-screen 0 1280x800x24" build/tools/bench/bench_scene_load
#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"
#include "tools/scenekit/SceneWriter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace scenekit;

namespace {

// Odd, so the median is the fourth of the seven sorted runs.
const int kRuns = 7;

// Takes its own copy to sort; with an even count it would return the upper of the two middle
// values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Even indices make spheres and odd ones tori, 25 of each; object i uses mesh i % 50, so every
// mesh is shared by six objects. Objects sit on a 20-wide grid 5 units apart, e.g. object 23 at x
// 15, z 5, and the camera looks at (50, 0, 35), near the grid's middle.
SceneWriter generate() {
    SceneWriter s;
    std::vector<MeshRef> meshes;
    for (int i = 0; i < 50; ++i)
        meshes.push_back(i % 2 ? s.mesh("Torus" + std::to_string(i), torus(2, 0.5f, 40, 25))
                               : s.mesh("Sphere" + std::to_string(i), sphere(1, 40, 25)));
    auto& material = s.material("Grey").colour(0.7f, 0.7f, 0.7f);
    auto& root = s.group("Root");
    for (int i = 0; i < 300; ++i)
        s.object("Object" + std::to_string(i), meshes[static_cast<std::size_t>(i % 50)], material)
            .parent(root)
            .at(static_cast<float>(i % 20) * 5, 0, static_cast<float>(i / 20) * 5);
    for (int i = 0; i < 8; ++i)
        s.pointLight("Point" + std::to_string(i), {1, 1, 1}, 20).at(static_cast<float>(i) * 12, 5, 30);
    s.camera("Camera").at(50, 40, 120).lookAt(50, 0, 35);
    return s;
}

// Each run starts with an empty texture list and is timed from the loader's construction to a
// glFinish, so queued uploads count; the loader's own timings are multiplied by 1000 for
// milliseconds, and any failed run ends the program.
void measure(const char* label, const std::string& path) {
    std::vector<double> total, read, deindex, upload, fetch;
    for (int run = 0; run < kRuns; ++run) {
        KRVDemosys::TextureList.clear();
        const Clock::time_point start = Clock::now();
        KRVSceneLoader loader(path);
        std::unique_ptr<KRVScene> scene(loader.loadScene());
        glFinish();
        total.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!scene) {
            std::fprintf(stderr, "bench_scene_load: %s\n", loader.getErrorMessage().c_str());
            std::exit(1);
        }
        read.push_back(loader.getTimings().fileRead * 1000);
        fetch.push_back(loader.getTimings().fetch * 1000);
        deindex.push_back(loader.getTimings().deindex * 1000);
        upload.push_back(loader.getTimings().upload * 1000);
    }
    std::printf("%-12s total %7.1f ms = file read %6.1f ms (of which fetching the bytes %6.1f ms) + "
                "de-indexing %6.1f ms + GPU upload %6.1f ms\n",
                label, median(total), median(read), median(fetch), median(deindex), median(upload));
}

}  // namespace

int main() {
    // SDL_SetVideoMode with SDL_OPENGL creates the GL context that glewInit and the uploads need.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 64, 32, SDL_OPENGL) || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_scene_load: needs an X display with GL (run under xvfb-run)\n");
        return 1;
    }
    // The folder is named after the process id, so concurrent runs do not collide; the previous
    // folder is restored before removing it.
    const fs::path work = fs::temp_directory_path() / ("bench_scene_load_" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path previous = fs::current_path();
    fs::current_path(work);

    const SceneWriter scene = generate();
    std::string error;
    if (!scene.save("resources/objects/bench.vbo", &error)) {
        std::fprintf(stderr, "bench_scene_load: %s\n", error.c_str());
        return 1;
    }
    std::printf("scene: 300 objects, 50 meshes, %d triangles, %.1f MB\n", scene.countTriangles(),
                static_cast<double>(fs::file_size("resources/objects/bench.vbo")) / 1e6);
    std::printf("median of %d loads each:\n", kRuns);

    // The same relative path is measured first as a loose file, then, with KRVIO switched to
    // archive mode, from resources.7z packed from the same folder; the archive run is skipped if
    // 7z fails.
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    measure("loose file", "resources/objects/bench.vbo");
    if (std::system("7z a -ms=off -mx=9 resources.7z resources > /dev/null") == 0) {
        KRVIO::init(KRVIO::KRV_RESOURCES_7Z);
        measure("7z archive", "resources/objects/bench.vbo");
        KRVIO::destroy();
    }

    fs::current_path(previous);
    fs::remove_all(work);
    SDL_Quit();
    return 0;
}
