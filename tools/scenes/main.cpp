// scenes: writes the production's scene files (Scene1.vbo, Scene2Alternativ.vbo, Scene4.vbo,
// Scene5+.vbo, Scene6.vbo) from their descriptions in production/content/scenes/. The same
// descriptions always give the same bytes; each file is written under a temporary name and then
// renamed, so a reader never sees half a scene.
//
//   scenes resources/objects          write all five
//   scenes --views                    print the view each scene is composed for
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "production/content/scenes/Scenes.h"

namespace {

const char* const kUsage =
    "Usage: scenes OUTPUT_FOLDER   write the production's scene files into the folder\n"
    "       scenes --views         print the camera lens view each scene is composed for\n";

bool writeAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            error = "cannot write '" + temporary + "'";
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename '" + temporary + "' to '" + path + "': " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void printViews() {
    std::cout << "scene file             eye (x, y, z)              look (look_x, look_y, look_z)  tilt\n";
    for (const scenes::SceneDescription& d : scenes::productionScenes()) {
        const scenes::SceneView& v = *d.view;
        std::printf("%-22s (%6.2f, %6.2f, %6.2f)   (%6.2f, %6.2f, %6.2f)       %.0f\n", d.file.c_str(), v.eye.x,
                    v.eye.y, v.eye.z, v.look.x, v.look.y, v.look.z, v.tilt);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << kUsage;
        return argc == 2 ? 0 : 2;
    }
    if (std::string(argv[1]) == "--views") {
        printViews();
        return 0;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "scenes: cannot create '" << folder << "': " << ec.message() << "\n";
        return 1;
    }
    for (const scenes::SceneDescription& d : scenes::productionScenes()) {
        scenekit::SceneWriter writer;
        d.write(writer);
        std::string error;
        if (!writeAtomically(folder + "/" + d.file, writer.bytes(), error)) {
            std::cerr << "scenes: " << error << "\n";
            return 1;
        }
        std::cout << "scenes: " << d.file << " (" << writer.countTriangles() << " triangles)\n";
    }
    return 0;
}
