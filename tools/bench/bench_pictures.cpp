// Loads every picture the production draws from resources.7z with KRVIO::loadTexture, as the
// loader and the loading screen do (same targets, same mipmap choices), and prints the time of
// each, the fastest of three rounds, with the archive's size and the pictures' sizes on disk and
// on the GPU. Run from the project root after the content step:
//   scripts/content && xvfb-run -a -s "-screen 0 1280x800x24" build/tools/bench/bench_pictures
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Texture.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Entry {
    const char* file;
    unsigned target;
    bool mipmap;
};

// The texture table, then the loading screen's two pictures and the speaker face.
const Entry kEntries[] = {
    {"Noise.png", GL_TEXTURE_2D, false},
    {"OverlayWide.png", GL_TEXTURE_2D, false},
    {"OverlayTall.png", GL_TEXTURE_2D, false},
    {"OverlayWhiteLeftBorder.png", GL_TEXTURE_2D, false},
    {"OverlayRedSideBorders.png", GL_TEXTURE_2D, false},
    {"OverlayWhiteBottomBorder.png", GL_TEXTURE_2D, false},
    {"BrimlockFrame1.png", GL_TEXTURE_2D, false},
    {"BrimlockFrame2.png", GL_TEXTURE_2D, false},
    {"BrimlockFrame3.png", GL_TEXTURE_2D, false},
    {"BrimlockFrame4.png", GL_TEXTURE_2D, false},
    {"BrimlockFrame5.png", GL_TEXTURE_2D, false},
    {"KorvaneLogo.png", GL_TEXTURE_2D, false},
    {"Credit1.png", GL_TEXTURE_2D, false},
    {"Credit2.png", GL_TEXTURE_2D, false},
    {"Credit3.png", GL_TEXTURE_2D, false},
    {"Credit4.png", GL_TEXTURE_2D, false},
    {"Credit5.png", GL_TEXTURE_2D, false},
    {"LightSprite.png", GL_TEXTURE_2D, false},
    {"Concrete2048NormalMap.png", GL_TEXTURE_2D, true},
    {"asphaltNormalMap.png", GL_TEXTURE_2D, true},
    {"FloorTileNormals.png", GL_TEXTURE_2D, true},
    {"dot.png", GL_TEXTURE_2D, false},
    {"DistortNoise.png", GL_TEXTURE_1D, false},
    {"WarpspeedTexture.png", GL_TEXTURE_2D, true},
    {"WarpspeedTexture2.png", GL_TEXTURE_2D, true},
    {"SmoothNoise.png", GL_TEXTURE_2D, true},
    {"Greet1.png", GL_TEXTURE_2D, false},
    {"Greet2.png", GL_TEXTURE_2D, false},
    {"Greet3.png", GL_TEXTURE_2D, false},
    {"Greet4.png", GL_TEXTURE_2D, false},
    {"Greet5.png", GL_TEXTURE_2D, false},
    {"Greet6.png", GL_TEXTURE_2D, false},
    {"Loader1.png", GL_TEXTURE_2D, false},
    {"Loader2.png", GL_TEXTURE_2D, false},
    {"SpeakerFace.png", GL_TEXTURE_2D, true},
};

}  // namespace

int main() {
    if (!fs::exists(KRVIO::ArchiveName)) {
        std::cerr << "bench_pictures: no " << KRVIO::ArchiveName << " here: run scripts/content in the project root first"
                  << std::endl;
        return 1;
    }
    ScreenMetrics metrics;
    metrics.setResolution(640, 360);
    metrics.setVSync(false);
    bool opened = false;
    for (int attempt = 0; !opened && attempt < 10; ++attempt)
        if (!(opened = KRVDemosys::windowOpen(&metrics, "bench_pictures", nullptr))) SDL_Delay(200);
    if (!opened || glewInit() != GLEW_OK) {
        std::cerr << "bench_pictures: no GL window (run under xvfb-run): " << KRVDemosys::getMessage() << std::endl;
        return 1;
    }
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);

    const size_t n = std::size(kEntries);
    std::vector<double> best(n, 1e30);
    std::vector<long> fileBytes(n, 0), gpuBytes(n, 0);
    // The machine is shared: each figure is the fastest of three rounds.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < n; ++i) {
            const std::string path = KRVIO::TexturePath + kEntries[i].file;
            const auto start = Clock::now();
            std::unique_ptr<Texture> t(KRVIO::loadTexture(path, kEntries[i].target, kEntries[i].mipmap));
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!t) {
                std::cerr << "bench_pictures: cannot load " << path << std::endl;
                return 1;
            }
            best[i] = std::min(best[i], ms);
            gpuBytes[i] = t->getMemorySize() * (kEntries[i].mipmap ? 4 : 3) / 3;  // a mip chain adds a third
            std::unique_ptr<File> f(KRVIO::loadFile(path));
            fileBytes[i] = f ? f->getFileSize() : 0;
        }

    double totalMs = 0;
    long totalFile = 0, totalGpu = 0;
    std::printf("%-30s %10s %10s %9s\n", "picture", "file KiB", "GPU KiB", "load ms");
    for (size_t i = 0; i < n; ++i) {
        std::printf("%-30s %10.1f %10.1f %9.2f\n", kEntries[i].file, fileBytes[i] / 1024.0, gpuBytes[i] / 1024.0, best[i]);
        totalMs += best[i];
        totalFile += fileBytes[i];
        totalGpu += gpuBytes[i];
    }
    std::printf("%-30s %10.1f %10.1f %9.2f\n", "all pictures", totalFile / 1024.0, totalGpu / 1024.0, totalMs);
    std::printf("archive %s: %.1f KiB\n", KRVIO::ArchiveName, fs::file_size(KRVIO::ArchiveName) / 1024.0);

    KRVIO::destroy();
    SDL_Quit();
    return 0;
}
