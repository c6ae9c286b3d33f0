// scenefx: one of the production's scene effects at chosen moments, rendered through the deferred
// renderer with a made-up spectrum and saved as PNGs; the view is the one the scene is composed
// for (the camera "View" of its file), except for scene 6, which sets its own. Tracks keep constant values given on the command line.
//
//   xvfb-run -a scenefx --out shots/ scene_4_effect 1000 9000 20000 greets=1 light_rot=40
#include <GL/glew.h>
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "demosys/scene/KRVCamera.h"
#include "tools/scenefx/SceneEffectRig.h"

namespace {

const char* const kUsage =
    "Usage: scenefx [--size WxH] [--out FOLDER] EFFECT TIME... [TRACK=VALUE...]\n"
    "EFFECT is scene_1_effect, scene_2_effect, scene_4_effect, scene_5_effect or scene_6_effect;\n"
    "TIME in milliseconds. Writes FOLDER/EFFECT-TIME.png (FOLDER defaults to the working directory).\n";

const char* sceneOf(const std::string& effect) {
    if (effect == "scene_1_effect") return "scene1";
    if (effect == "scene_2_effect") return "scene2";
    if (effect == "scene_4_effect") return "scene4";
    if (effect == "scene_5_effect") return "scene5";
    if (effect == "scene_6_effect") return "scene6";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 960, height = 540;
    std::string out = ".", effectName;
    std::vector<unsigned int> times;
    std::vector<std::pair<std::string, float>> tracks;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
                std::cerr << kUsage;
                return 2;
            }
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a.find('=') != std::string::npos) {
            tracks.emplace_back(a.substr(0, a.find('=')), std::strtof(a.c_str() + a.find('=') + 1, nullptr));
        } else if (effectName.empty()) {
            effectName = a;
        } else {
            times.push_back(static_cast<unsigned int>(std::strtoul(a.c_str(), nullptr, 10)));
        }
    }
    if (!sceneOf(effectName) || times.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "scenefx: cannot start SDL video (run under xvfb-run when there is no display)\n";
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL) || glewInit() != GLEW_OK) {
        std::cerr << "scenefx: cannot open a GL window\n";
        return 1;
    }
    int status = 0;
    {
        sceneeffectrig::Rig rig(width, height, "resources/");
        if (!rig.ok()) {
            std::cerr << "scenefx: " << rig.error();
            return 1;
        }
        Effect* e = rig.effect(effectName);
        for (auto& [name, value] : tracks)
            if (!sceneeffectrig::Rig::set(e, name, value))
                std::cerr << "scenefx: " << effectName << " has no track " << name << "\n";
        // Scene 6 sets its own view over the identity the main loop leaves.
        const Matrix<float, 4, 4, 16> view = effectName == "scene_6_effect"
                                                 ? Matrix<float, 4, 4, 16>()
                                                 : rig.scene(sceneOf(effectName))->GetCamera("View")->getMatrixRef().getInverse();
        for (unsigned int t : times) {
            rig.frame(e, t, view);
            const std::string path = out + "/" + effectName + "-" + std::to_string(t) + ".png";
            if (!fxrig::saveWindowPNG(path, width, height)) {
                std::cerr << "scenefx: cannot write " << path << "\n";
                status = 1;
            } else {
                std::cout << "Wrote " << path << "\n";
            }
        }
    }
    SDL_Quit();
    return status;
}
