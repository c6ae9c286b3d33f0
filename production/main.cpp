// The demo program: the launcher, then the demo's four phases.
#include <FL/Fl.H>
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

#include "demosys/app/Demo.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "krvutils/KRVIO.h"
#include "production/BrimlockProgressBar.h"
#include "production/BrimlockResources.h"
#include "production/BrimlockShaderCache.h"
#include "production/KRVGui.h"

namespace {

// The launcher and the window need an X display. Without one FLTK stops with a terse error and
// SDL would silently draw into the terminal, so say so plainly instead.
bool haveDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        XCloseDisplay(display);
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    std::cout << "No display: the demo needs an X display, and "
              << (name && *name ? "DISPLAY='" + std::string(name) + "' cannot be opened." : std::string("DISPLAY is not set."))
              << std::endl;
    return false;
}

}  // namespace

int SDL_main(int argc, char** argv) {
    if (!haveDisplay())
        return 1;
    ScreenMetrics metrics;
    KRVGui gui(450, 300, "Korvane Demosys v.1.0");
    Fl::scheme("gtk+");
    Fl::run();

    metrics.setResolution(KRVGui::getScreenWidth(), KRVGui::getScreenHeight());
    metrics.setFullscreen(KRVGui::getFullscreen());
    metrics.setFullscreenOverride(true);
    metrics.setFSAASamples(KRVGui::getAntialiasing());
    metrics.quality = KRVGui::getQuality();
    // The launcher's check box decides vertical sync too.
    metrics.setVSync(KRVGui::getVSync());
    metrics.setVSyncOverride(true);

    if (KRVGui::checkQuit()) {
        std::cout << "Quit demo" << std::endl;
    } else {
        std::cout << "Run demo" << std::endl;
        Demo demo(argc, argv);
        KRVDemosys::pBar = new BrimlockProgressBar();
        KRVDemosys::shaderCache = new BrimlockShaderCache();
        KRVDemosys::resources = new BrimlockResources();
        demo.load(&metrics, KRVIO::KRV_RESOURCES_7Z);  // a failure is reported by dispose
        demo.init();
        demo.run();
        demo.dispose();
    }
    return 0;
}

// SDL 1.2 renames main only on some platforms; here the program's own entry calls it.
int main(int argc, char** argv) {
    return SDL_main(argc, argv);
}
