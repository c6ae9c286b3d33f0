/*
 * Picks the subcommand named by argv[1] and builds its ToolArgs from argv[2] on, passing in the
 * option names that subcommand accepts. A std::exception thrown while parsing or running a
 * subcommand is reported under the command's name with status 2. No command, a help word, or an
 * unknown command prints the usage.
 */
#include "tools/demotool/DemoTool.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tools/demotool/Commands.h"
#include "tools/demotool/ToolArgs.h"

namespace {
// Shown on stdout for an explicit help word and on stderr for a missing or unknown command.
const char* const kUsage =
    "usage: demotool COMMAND [options]      (demotool COMMAND --help for each)\n"
    "  Development tools on the demo's engine and production, run from the project root.\n"
    "  They read the loose resources/ tree (built by scripts/content) unless --archive is given.\n"
    "commands:\n"
    "  frame TIME    the show at a time to a PNG\n"
    "  capture       the show or a range to an MP4 with the soundtrack (ffmpeg)\n"
    "  play          a development player: pause, seek, sections, loop, shader and timeline reload,\n"
    "                live editing from a sync editor\n"
    "  strip         the show at a frame a second: contact sheet, brightness against loudness\n"
    "  bench         frame rates per section, load time by step and peak memory\n"
    "  copyscript    writes the shell script that packs every file the demo loads\n"
    "  pack          builds the content and packs resources/ into resources.7z\n";

}  // namespace

int demoToolMain(int argc, char** argv, const ProductionHooks& production) {
    // A missing command is a usage error (stderr, 2); asking for help is not (stdout, 0).
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    try {
        if (command == "frame")
            return runFrame(ToolArgs(argc, argv, 2, {"out", "size", "quality", "history", "fps"}, {"archive"}), production);
        if (command == "capture")
            return runCapture(ToolArgs(argc, argv, 2, {"out", "from", "to", "fps", "size", "quality", "crf", "history"},
                                       {"archive"}),
                              production);
        if (command == "play")
            return runPlay(ToolArgs(argc, argv, 2, {"start", "loop", "size", "quality", "sections", "shots", "timeline"},
                                    {"archive", "vsync"}, {"sync"}),
                           production);
        if (command == "strip")
            return runStrip(ToolArgs(argc, argv, 2,
                                     {"out", "from", "to", "interval", "size", "quality", "history", "fps", "columns",
                                      "black", "sections"},
                                     {"archive"}),
                            production);
        if (command == "bench")
            return runBench(ToolArgs(argc, argv, 2, {"from", "to", "fps", "size", "quality", "sections", "json"},
                                     {"archive"}),
                            production);
        if (command == "copyscript")
            return runCopyScript(ToolArgs(argc, argv, 2, {"out", "packer"}, {"archive"}), production);
        if (command == "pack")
            return runPack(ToolArgs(argc, argv, 2, {}, {}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demotool %s: %s\n", command.c_str(), e.what());
        return 2;
    }
    // Reached only when no branch above matched.
    std::fprintf(stderr, "demotool: unknown command '%s'\n%s", command.c_str(), kUsage);
    return 2;
}
