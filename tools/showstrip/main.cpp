// showstrip: plays the show at a fixed time step instead of the music's clock and writes one PNG
// every so often, with the mean brightness and the drawing time of every frame, to look at the
// whole show at once (a contact sheet) or to measure it section by section.
//
//   xvfb-run -a build/tools/showstrip/showstrip --out strip --every 3
//   xvfb-run -a build/tools/showstrip/showstrip --step 0.05 --every 0 --size 640x360 > frames.txt
//
// Runs from the project root on the loose resource tree built by scripts/content.
#include <GL/glew.h>
#include <IL/il.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/showstrip/ShowStepper.h"

namespace {

const char* const kUsage =
    "usage: showstrip [--out DIR] [--size WxH] [--quality 0-3] [--step SECONDS] [--every SECONDS]\n"
    "                 [--from SECONDS] [--to SECONDS]\n"
    "Plays the show from the loose resource tree at a fixed step (default 0.5 s) and prints one\n"
    "line per frame: time in ms, mean brightness (0-255), drawing time in ms. Every --every seconds\n"
    "(default 3; 0: never) the frame is written to DIR/frame_MM-SS.png (DIR default 'strip').\n"
    "Default size 640x360, quality 0 (Low), from 0 to 231.\n";

bool savePng(const showstep::Frame& f, const std::string& path) {
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilTexImage(static_cast<ILuint>(f.width), static_cast<ILuint>(f.height), 1, 3, IL_RGB, IL_UNSIGNED_BYTE,
               const_cast<unsigned char*>(f.rgb.data()));
    ilRegisterOrigin(IL_ORIGIN_LOWER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    const bool saved = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "strip";
    int width = 640, height = 360, quality = 0;
    double step = 0.5, every = 3.0, from = 0.0, to = 231.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) out = argv[++i];
        else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {}
        else if (a == "--quality" && hasValue) quality = std::atoi(argv[++i]);
        else if (a == "--step" && hasValue) step = std::atof(argv[++i]);
        else if (a == "--every" && hasValue) every = std::atof(argv[++i]);
        else if (a == "--from" && hasValue) from = std::atof(argv[++i]);
        else if (a == "--to" && hasValue) to = std::atof(argv[++i]);
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (step <= 0 || width <= 0 || height <= 0 || to < from) {
        std::cerr << kUsage;
        return 2;
    }
    if (every > 0 && std::system(("mkdir -p '" + out + "'").c_str()) != 0) {
        std::cerr << "showstrip: cannot create '" << out << "'\n";
        return 1;
    }

    // The demo's log goes to standard error, so standard output holds only the frame lines.
    std::cout.rdbuf(std::cerr.rdbuf());
    showstep::Show show(width, height, quality);
    if (!show.ok()) {
        std::cerr << "showstrip: the production did not load (see above)\n";
        return 1;
    }
    ilInit();

    const unsigned int stepMs = static_cast<unsigned int>(std::lround(step * 1000));
    const unsigned int everyMs = static_cast<unsigned int>(std::lround(every * 1000));
    for (unsigned int t = static_cast<unsigned int>(std::lround(from * 1000)); t <= to * 1000; t += stepMs) {
        const auto begin = std::chrono::steady_clock::now();
        show.draw(t, stepMs);
        const showstep::Frame frame = show.read();  // waits for the frame to finish
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        std::printf("%u %.2f %.2f\n", t, frame.meanBrightness(), ms);
        if (everyMs && t % everyMs == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame_%02u-%02u.png", t / 60000, t / 1000 % 60);
            if (!savePng(frame, out + name)) {
                std::cerr << "showstrip: cannot write '" << out << name << "'\n";
                return 1;
            }
        }
    }
    return 0;
}
