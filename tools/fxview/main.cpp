// fxview: shows one image effect alone. A generated test card goes into the framebuffer the
// effect reads (the depth-of-field source also gets a depth ramp, near at the left edge, far at
// the right), the effect draws into the window at the given track values for a number of frames,
// and the window is saved as a PNG. Run under a display (xvfb-run) from the project root, or
// name the shader folder.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "tools/fxview/EffectRig.h"
#include "tools/fxview/WindowPng.h"

namespace {

// Printed alone for --help, and appended to the error for an unexpected argument, a missing effect
// name or an unknown effect.
const char* const kUsage =
    "usage: fxview EFFECT [TRACK=VALUE ...] [options]\n"
    "  Draws one image effect over a generated test card into a window and saves it as a PNG.\n"
    "  EFFECT: postprocess, glow, radialblur, dof, title, warpspeed\n"
    "  TRACK=VALUE: a constant value for one of the effect's tracks (e.g. fade=0.5); tracks\n"
    "    not given are 0, as on the timeline. Unknown track names are an error.\n"
    "options:\n"
    "  --out FILE        the PNG to write (default fxview.png)\n"
    "  --size WxH        window size (default 640x360)\n"
    "  --frames N        frames to draw before saving (default 1)\n"
    "  --frametime MS    milliseconds per frame handed to the effect (default 33)\n"
    "  --time MS         demo time of the first frame (default 0)\n"
    "  --shaders DIR     shader folder (default resources/shaders/)\n"
    "  --help            this text\n";

// Returns 1 so that main can end with `return fail(...)`, making every reported problem exit
// status 1.
int fail(const std::string& what) {
    std::fprintf(stderr, "fxview: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string effectName, out = "fxview.png", shaders = "resources/shaders/";
    int width = 640, height = 360, frames = 1;
    unsigned int frameTime = 33, time = 0;
    std::vector<std::pair<std::string, float>> values;
    // An option that takes a value matches only when another argument follows it; a trailing
    // "--out" starts with '-' and so ends in the unexpected-argument error.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--size" && hasValue) {
            // Both numbers must parse and be at least 16: "1280x720" gives 1280 by 720, while
            // "8x8" or "1280" is rejected.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 16 || height < 16)
                return fail(std::string("bad --size '") + argv[i] + "' (want e.g. 1280x720)");
        } else if (arg == "--frames" && hasValue) {
            // atoi yields 0 for text that is not a number, and the frame loop then draws nothing.
            frames = std::atoi(argv[++i]);
        } else if (arg == "--frametime" && hasValue) {
            frameTime = static_cast<unsigned int>(std::atoi(argv[++i]));
        } else if (arg == "--time" && hasValue) {
            time = static_cast<unsigned int>(std::atoi(argv[++i]));
        } else if (arg == "--shaders" && hasValue) {
            shaders = argv[++i];
            // Keeps the folder ending in '/' like the default, so "shaders" and "shaders/" name
            // the same folder.
            if (shaders.back() != '/')
                shaders += '/';
        } else if (arg.find('=') != std::string::npos && arg[0] != '-') {
            const std::size_t eq = arg.find('=');
            char* end = nullptr;
            const float v = std::strtof(arg.c_str() + eq + 1, &end);
            // strtof must consume at least one character and stop at the end of the string:
            // "fade=" and "fade=0.5x" both fail.
            if (end == arg.c_str() + eq + 1 || *end)
                return fail("bad value in '" + arg + "'");
            values.emplace_back(arg.substr(0, eq), v);
        } else if (effectName.empty() && arg[0] != '-') {
            effectName = arg;
        } else {
            return fail("unexpected argument '" + arg + "'\n" + kUsage);
        }
    }
    if (effectName.empty())
        return fail(std::string("no effect named\n") + kUsage);

    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0)
        return fail(std::string("needs a display with OpenGL (run under xvfb-run): ") + SDL_GetError());
    // These attributes are set before SDL_SetVideoMode because they apply when the window and its
    // context are created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // glewInit needs a current GL context, so it can only run once the window is open.
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL) || glewInit() != GLEW_OK)
        return fail("could not open a GL window");
    ScreenMetrics metrics;
    metrics.resize(width, height);
    // The demo system keeps a pointer to this local, which stays valid because it lives until main
    // returns.
    KRVDemosys::screenMetrics = &metrics;

    // 0 means clean; 2 means GL reported errors, though the PNG is still written.
    int status = 0;
    {
        // The block ends the rig's lifetime, and that of every effect it hands out, before
        // SDL_Quit runs.
        fxrig::Rig rig(shaders);
        if (!rig.ok())
            return fail("shaders did not build:\n" + rig.error());
        Effect* effect = nullptr;
        if (effectName == "postprocess") {
            effect = rig.postProcess();
            // Each effect gets the test card in the framebuffer it reads from; dof passes true for
            // the depth ramp, while title and warpspeed get nothing and draw over the cleared
            // window.
            rig.feed(rig.fbo("staging0"));
        } else if (effectName == "glow") {
            effect = rig.glow();
            rig.feed(rig.fbo("glow_pre"));
        } else if (effectName == "radialblur") {
            effect = rig.radialBlur();
            rig.feed(rig.fbo("staging1"));
        } else if (effectName == "dof") {
            effect = rig.dof();
            rig.feed(rig.fbo("offscreen1"), nullptr, true);
        } else if (effectName == "title") {
            effect = rig.title();
        } else if (effectName == "warpspeed") {
            effect = rig.warpspeed();
        } else {
            return fail("unknown effect '" + effectName + "'\n" + kUsage);
        }
        // Values are set once, in command-line order, and stay constant for every frame; a name
        // the effect lacks exits with status 1.
        for (auto& [track, v] : values)
            if (!fxrig::Rig::set(effect, track, v))
                return fail("effect '" + effectName + "' has no track '" + track + "'");

        // Frame f is drawn at the start time plus f times the frame time: --time 1000 --frametime
        // 33 --frames 3 draws at 1000, 1033 and 1066.
        for (int f = 0; f < frames; ++f) {
            FBO::bind(nullptr);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            effect->predraw(time);
            effect->draw(time, frameTime, nullptr);
            effect->postdraw(time);
            time += frameTime;
        }
        // Rebinds the window framebuffer, since the effect may leave its own bound, so that the
        // pixels are read from the window.
        FBO::bind(nullptr);
        // A GL error only changes the exit status, so the picture can still be inspected.
        if (!KRVDemosys::glErrPrint("fxview"))
            status = 2;
        if (!fxrig::saveWindowPNG(out, width, height))
            return fail("could not write '" + out + "'");
        std::printf("fxview: %s -> %s\n", effectName.c_str(), out.c_str());
    }
    SDL_Quit();
    return status;
}
