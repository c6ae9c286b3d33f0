// Loading the production from resources.7z as the demo does, from Start! to its first frame on
// screen, against the parts of that work measured alone: reading every entry of the archive,
// decoding the pictures and the music, compiling and linking the shaders, loading the scenes and
// uploading the pictures. Goal: the whole at most 1.3 times the sum of the parts.
//
// The demo starts cold, so each round runs both measurements in fresh processes (this program
// again, with --whole and with --parts); each figure is the fastest of the rounds. The shader
// compiler's disk cache is off in both, as on a first start. The music clock plays on SDL's
// silent "dummy" audio driver unless SDL_AUDIODRIVER says otherwise.
// Run from the project root after scripts/content, under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tools/bench/bench_show_load [--size WxH] [--rounds N]
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demosys/app/Demo.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "demosys/timing/Timer.h"
#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "krvutils/KRVIO.h"
#include "production/BrimlockProgressBar.h"
#include "production/BrimlockResources.h"
#include "production/BrimlockShaderCache.h"
#include "sound/Mp3Decoder.h"
#include "sound/PcmData.h"
#include "tools/bench/RawLoadCosts.h"

namespace {

using Figures = std::map<std::string, double>;

// Timestamps the log's bracketed headings ("[Loading Shaders]") and swallows the rest: the
// loader's steps are the stretches between headings.
class HeadingClock : public std::streambuf {
public:
    std::vector<std::pair<std::string, BenchClock::time_point>> headings;

protected:
    int overflow(int c) override {
        if (c == '\n') {
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
                headings.emplace_back(line, BenchClock::now());
            line.clear();
        } else if (c != EOF) {
            line.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::string line;
};

// The production's loading screen, counting its redraws and the time they take (swaps included).
// `shown` is when the first redraw was done.
class TimedBar : public BrimlockProgressBar {
public:
    TimedBar(int& redraws, double& drawing, BenchClock::time_point& shown)
        : redraws(redraws), drawing(drawing), shown(shown) {}
    void draw() override {
        const BenchClock::time_point start = BenchClock::now();
        BrimlockProgressBar::draw();
        glFinish();
        drawing += msSince(start);
        if (redraws++ == 0)
            shown = BenchClock::now();
    }

private:
    int& redraws;
    double& drawing;
    BenchClock::time_point& shown;
};

void prepareProcess() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void printFigures(const Figures& figures) {
    for (const auto& f : figures)
        std::printf("figure %s=%.3f\n", f.first.c_str(), f.second);
}

// Start! to the first frame: the entry point's load and init, the main loop's set-up and its
// first frame, swapped to the window and finished.
int measureWhole(int width, int height) {
    ScreenMetrics metrics;
    metrics.setResolution(width, height);
    metrics.setFullscreen(false);
    metrics.setFullscreenOverride(true);
    metrics.setVSync(false);
    metrics.setVSyncOverride(true);

    HeadingClock clock;
    int redraws = 0;
    double drawing = 0;
    std::streambuf* previous = std::cout.rdbuf(&clock);
    const BenchClock::time_point start = BenchClock::now();
    BenchClock::time_point shown = start;
    Demo demo(0, nullptr);
    KRVDemosys::pBar = new TimedBar(redraws, drawing, shown);
    KRVDemosys::shaderCache = new BrimlockShaderCache();
    KRVDemosys::resources = new BrimlockResources();
    demo.load(&metrics, KRVIO::KRV_RESOURCES_7Z);
    const bool loaded = demo.isValid();
    double firstFrame = 0, secondFrame = 0, startRun = 0;
    if (loaded) {
        demo.init();
        const BenchClock::time_point beforeStart = BenchClock::now();
        demo.startRun();
        startRun = msSince(beforeStart);
        Timer* timer = KRVDemosys::timer;
        for (double* frame : {&firstFrame, &secondFrame}) {
            const BenchClock::time_point begin = BenchClock::now();
            const unsigned int time = timer->getTime();
            demo.drawFrame(time, timer->getRow(), timer->updateFrameTime(time));
            SDL_GL_SwapBuffers();
            glFinish();
            *frame = msSince(begin);
            if (frame == &firstFrame)
                clock.headings.emplace_back("[First frame]", BenchClock::now());
        }
    }
    const double whole = msSince(start) - secondFrame;
    std::cout.rdbuf(previous);
    if (!loaded) {
        demo.dispose();  // prints why
        return 1;
    }

    Figures figures{{"whole", whole},
                    {"first frame", firstFrame},
                    {"start run", startRun},
                    {"second frame", secondFrame},
                    {"bar redraws", static_cast<double>(redraws)},
                    {"bar drawing", drawing},
                    {"bar shown", std::chrono::duration<double, std::milli>(shown - start).count()}};
    for (std::size_t i = 0; i + 1 < clock.headings.size(); ++i)
        figures["step " + clock.headings[i].first] +=
            std::chrono::duration<double, std::milli>(clock.headings[i + 1].second - clock.headings[i].second).count();
    figures["step (opening)"] =
        clock.headings.empty() ? 0 : std::chrono::duration<double, std::milli>(clock.headings[0].second - start).count();
    printFigures(figures);
    std::cout.rdbuf(&clock);
    demo.dispose();
    std::cout.rdbuf(previous);
    return 0;
}

// The parts, each alone, in a window of the same size.
int measureParts(int width, int height) {
    ScreenMetrics metrics;
    metrics.setResolution(width, height);
    metrics.setVSync(false);
    if (!KRVDemosys::windowOpen(&metrics, "bench_show_load", nullptr) || glewInit() != GLEW_OK) {
        std::cerr << "bench_show_load: no GL window (run under xvfb-run): " << KRVDemosys::getMessage() << std::endl;
        return 1;
    }
    metrics.initView();
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);

    // The production's descriptions as its definition makes them (its framebuffers need the
    // window and the pools).
    HeadingClock quiet;
    std::streambuf* previous = std::cout.rdbuf(&quiet);
    ResourceLoader loader;
    loader.createDataPools();
    BrimlockResources definition;
    KRVDemosys::resources = &definition;
    definition.DefineDemoParameters(&metrics);
    definition.DefineResouces();
    std::cout.rdbuf(previous);

    std::vector<ResourceInfo::TextureInfo> textures = KRVDemosys::TextureList;
    for (const char* picture : {BrimlockProgressBar::BackgroundFile, BrimlockProgressBar::RevealFile})
        textures.push_back({picture, std::string(picture).substr(KRVIO::TexturePath.size()), GL_TEXTURE_2D, false});
    const std::string music = KRVIO::SoundPath + KRVDemosys::MusicFile;
    const std::vector<std::string> others = {music, KRVIO::TrackPath + "index.list", KRVIO::TrackPath + "track.data"};

    // The first decode and the first compile in a process pay a one-time start-up.
    std::unique_ptr<File> small(KRVIO::loadFile(KRVIO::TexturePath + textures.back().file));
    Image().putData(small->bytes().data(), small->getFileSize());
    warmUpCompiler();

    const RawLoadCosts raw = measureRawLoadCosts(KRVDemosys::ShaderList, textures, others);

    std::unique_ptr<File> mp3(KRVIO::loadFile(music));
    PcmData pcm;
    std::string error;
    BenchClock::time_point start = BenchClock::now();
    if (!Mp3Decoder::decode(mp3->bytes().data(), mp3->getFileSize(), pcm, error))
        std::cerr << "bench_show_load: " << music << ": " << error << std::endl;
    const double musicDecode = msSince(start);

    // Scenes through the engine's own loader: reading, parsing and uploading together, small
    // next to the rest.
    std::cout.rdbuf(&quiet);
    start = BenchClock::now();
    for (const auto& info : KRVDemosys::SceneList) {
        KRVSceneLoader sceneLoader(KRVIO::ScenePath + info.file);
        delete sceneLoader.loadScene();
    }
    glFinish();
    const double scenes = msSince(start);
    loader.dispose();
    std::cout.rdbuf(previous);

    printFigures({{"extract", raw.extract},
                  {"decode pictures", raw.decode},
                  {"decode music", musicDecode},
                  {"compile", raw.compile},
                  {"first draw", raw.firstDraw},
                  {"scenes", scenes},
                  {"upload", raw.upload},
                  {"upload mipmapped", raw.uploadMipmapped},
                  {"shaders", static_cast<double>(KRVDemosys::ShaderList.size())},
                  {"textures", static_cast<double>(textures.size())}});
    return 0;
}

// Runs this program with `mode` and collects its figures.
bool runChild(const std::string& self, const std::string& mode, int width, int height, Figures& out) {
    const std::string command = self + " " + mode + " --size " + std::to_string(width) + "x" + std::to_string(height);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (line.rfind("figure ", 0) != 0) {
            std::fputs(buffer, stdout);
            continue;
        }
        const std::size_t eq = line.find('=');
        out[line.substr(7, eq - 7)] = std::atof(line.c_str() + eq + 1);
    }
    return pclose(pipe) == 0;
}

void keepFastest(Figures& best, const Figures& round) {
    for (const auto& f : round)
        best[f.first] = best.count(f.first) ? std::min(best[f.first], f.second) : f.second;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode;
    int width = 1280, height = 720, rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--whole" || arg == "--parts"))
            mode = arg;
        else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            ++i;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::cerr << "usage: bench_show_load [--size WxH] [--rounds N]   (from the project root, under Xvfb)"
                      << std::endl;
            return 2;
        }
    }
    prepareProcess();
    if (mode == "--whole")
        return measureWhole(width, height);
    if (mode == "--parts")
        return measureParts(width, height);

    Figures whole, parts;
    for (int round = 0; round < rounds; ++round) {
        Figures w, p;
        if (!runChild(argv[0], "--whole", width, height, w) || !runChild(argv[0], "--parts", width, height, p)) {
            std::cerr << "bench_show_load: a measurement failed (see above)" << std::endl;
            return 1;
        }
        keepFastest(whole, w);
        keepFastest(parts, p);
    }

    std::printf("\nbench_show_load: %dx%d, fastest of %d rounds, each in a fresh process\n", width, height, rounds);
    std::printf("\nStart! to the first frame (ms)\n");
    for (const auto& f : whole)
        if (f.first.rfind("step ", 0) == 0)
            std::printf("  %-36s %9.1f\n", f.first.substr(5).c_str(), f.second);
    std::printf("  %-36s %9.1f\n", "whole", whole["whole"]);
    std::printf("  of which the first frame %21.1f   (the second: %.1f); the music plays that long before it\n",
                whole["first frame"], whole["second frame"]);
    std::printf("  of which the main loop's set-up %14.1f   (with the opening drawn unseen before the music)\n",
                whole["start run"]);
    std::printf("  of which the loading screen %18.1f   (%d redraws; first shown after %.1f)\n",
                whole["bar drawing"], static_cast<int>(whole["bar redraws"]), whole["bar shown"]);
    std::printf("\nthe parts measured alone (ms)\n");
    double sum = 0;
    for (const char* name : {"extract", "decode pictures", "decode music", "compile", "scenes", "upload",
                             "upload mipmapped"}) {
        std::printf("  %-36s %9.1f\n", name, parts[name]);
        sum += parts[name];
    }
    std::printf("  %-36s %9.1f   (%d shader programs, %d pictures)\n", "sum", sum, static_cast<int>(parts["shaders"]),
                static_cast<int>(parts["textures"]));
    std::printf("  %-36s %9.1f   (code generation a software rasteriser defers to it;\n"
                "  %-36s            not in the sum: the whole pays it for the first frame's programs only)\n",
                "first draw of every program", parts["first draw"], "");
    std::printf("\nwhole / sum of the parts %9.2f   (goal <= 1.30)\n", whole["whole"] / sum);
    // On a software rasteriser the loading screen's drawing and the code generation for the
    // opening's programs are large; on a graphics card both are small. What the loader itself
    // adds is the rest.
    std::printf("whole less the loading screen, the opening's warm-up and the first frame / sum %5.2f\n",
                (whole["whole"] - whole["first frame"] - whole["start run"] - whole["bar drawing"]) / sum);
    return 0;
}
