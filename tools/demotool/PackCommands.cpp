// demotool copyscript and pack: the resource loader's copy script and the project's packer.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "demosys/app/Demo.h"
#include "demosys/loader/ResourceLoader.h"
#include "tools/demotool/Commands.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/ToolArgs.h"

namespace {
// Printed for copyscript --help.
const char* const kCopyHelp =
    "usage: demotool copyscript [options]\n"
    "  Loads the production (a window opens briefly) and writes the shell script that packs every\n"
    "  file the demo loaded (music, pictures, scenes, animations, binaries, shaders and their\n"
    "  includes, the timeline) into resources.7z with the packer command. Needs an X display.\n"
    "options:\n"
    "  --out FILE        the script (default copy.sh)\n"
    "  --packer CMD      the packer command (default 7z)\n"
    "  --archive         load from resources.7z instead of the resources/ folder\n";

// Printed for pack --help; pack takes no options.
const char* const kPackHelp =
    "usage: demotool pack\n"
    "  Builds the production's generated content where its sources changed and packs the\n"
    "  resources/ tree into resources.7z (scripts/content). Run from the project root.\n";
}  // namespace

// The production is loaded only so the loader records which files it reads; the small 320x180
// window is enough for that, and the other session options stay at their defaults.
int runCopyScript(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kCopyHelp, stdout);
        return 0;
    }
    const std::string out = args.text("out", "copy.sh");
    SessionOptions options;
    options.width = 320;
    options.height = 180;
    options.archive = args.has("archive");
    ShowSession session(production);
    std::string error;
    if (!session.open(options, error)) {
        std::cerr << "demotool copyscript: " << error << std::endl;
        return 1;
    }
    // The script is written by the loader from what it loaded, with the chosen packer command (7z
    // by default).
    if (!session.demo().getLoader()->createCopyScript(args.text("packer", "7z"), out)) {
        std::cerr << "demotool copyscript: cannot write '" << out << "'" << std::endl;
        return 1;
    }
    // Makes the script executable; the result of chmod is not checked.
    chmod(out.c_str(), 0755);
    std::cout << "demotool copyscript: wrote " << out << std::endl;
    return 0;
}

// Runs the project's content script and maps its status to 0 or 1; it never opens a session or a
// window.
int runPack(const ToolArgs& args) {
    if (args.has("help")) {
        std::fputs(kPackHelp, stdout);
        return 0;
    }
    struct stat info;
    // scripts/content is a relative path, so its absence means the working directory is not the
    // project root.
    if (stat("scripts/content", &info) != 0) {
        std::cerr << "demotool pack: no scripts/content here: run it from the project root" << std::endl;
        return 1;
    }
    // Any non-zero status from std::system counts as a failure, including a shell that could not
    // start.
    const int status = std::system("scripts/content");
    return status == 0 ? 0 : 1;
}
