// pictures: draws every image of the production from its picture source.
//
//   pictures SOURCE OUTDIR [--sheet FILE] [--xpm FILE]
//
// Writes each picture into OUTDIR under its file name (OUTDIR is created when missing). With
// --sheet, also a contact sheet of all of them on one PNG; with --xpm, the launcher's logo as the
// XPM source that the launcher includes.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/pictures/PictureSet.h"
#include "tools/pictures/PictureSource.h"

int main(int argc, char** argv) {
    std::string source, outDir, sheet, xpm;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--sheet" || arg == "--xpm") && i + 1 < argc) (arg == "--sheet" ? sheet : xpm) = argv[++i];
        else if (source.empty()) source = arg;
        else if (outDir.empty()) outDir = arg;
        else {
            source.clear();
            break;
        }
    }
    if (source.empty() || outDir.empty()) {
        std::cerr << "usage: pictures SOURCE OUTDIR [--sheet FILE] [--xpm FILE]" << std::endl;
        return 2;
    }
    try {
        const PictureSource src = PictureSource::load(source);
        std::filesystem::create_directories(outDir);
        PictureSet set(src);
        const int count = set.writeAll(outDir, sheet);
        if (!xpm.empty()) set.writeLauncherLogo(xpm);
        std::cout << "pictures: wrote " << count << " pictures into " << outDir << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "pictures: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
