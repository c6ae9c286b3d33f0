// demotool frame: one frame of the show at a time, to a PNG.
#include <cstdio>
#include <iostream>

#include "tools/demotool/Commands.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/ToolArgs.h"
#include "tools/fxview/WindowPng.h"

namespace {
// Printed for --help and after the error when the number of positional arguments is wrong.
const char* const kHelp =
    "usage: demotool frame TIME [options]\n"
    "  Renders the show at TIME (mm:ss:mmm, or a timeline row: 20 a second) to a PNG.\n"
    "  Deterministic: effects that accumulate over frames (noise, warp angles) are first played\n"
    "  through the HISTORY before TIME at the given frame rate, from a fresh start, so the same\n"
    "  command gives the same picture. Needs an X display (headless: xvfb-run).\n"
    "options:\n"
    "  --out FILE        the PNG (default frame.png)\n"
    "  --size WxH        picture size (default 1280x720)\n"
    "  --quality Q       low, medium, high or ultra (default high)\n"
    "  --history MS      milliseconds played before TIME (default 1000; 0: TIME alone)\n"
    "  --fps N           frame rate of that history (default 30)\n"
    "  --archive         read resources.7z instead of the resources/ folder\n";
}

// Needs exactly one positional TIME. Unlike capture, it accepts a history frame rate up to 1000.
int runFrame(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.positional().size() != 1) {
        std::fprintf(stderr, "demotool frame: name one TIME\n%s", kHelp);
        return 2;
    }
    const unsigned int time = ToolArgs::parseTime(args.positional()[0]);
    SessionOptions options = SessionOptions::fromArgs(args);
    const int history = args.integer("history", 1000, 0, 600000);
    const int fps = args.integer("fps", 30, 1, 1000);
    const std::string out = args.text("out", "frame.png");

    ShowSession session(production);
    std::string error;
    if (!session.open(options, error)) {
        std::cerr << "demotool frame: " << error << std::endl;
        return 1;
    }
    // The history is played at a step of 1000 / fps ms (33.33 ms at 30 fps), the same way capture
    // draws its first frame, so both give the same picture at the same time.
    session.drawWithHistory(time, static_cast<unsigned int>(history), 1000.0 / fps);
    // Saves what was just drawn, at the session's size.
    if (!fxrig::saveWindowPNG(out, session.width(), session.height())) {
        std::cerr << "demotool frame: could not write '" << out << "'" << std::endl;
        return 1;
    }
    std::cout << "demotool frame: " << ToolArgs::formatTime(time) << " -> " << out << std::endl;
    return 0;
}
