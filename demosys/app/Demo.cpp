/*
 * Runs the demo's lifetime in the order load, init, run, dispose. load opens resource access,
 * builds the ResourceLoader and its pools, opens the screen, starts GLEW and loads data, effects,
 * tracks and sound. The first failure is recorded in errorMessage and error, and init and run then
 * do nothing. run warms up one frame, loops over timer, frame setup, input, timeline and buffer
 * swap until quit, then prints statistics; dispose reports errors and shuts SDL down.
 */
#include "demosys/app/Demo.h"

#include <GL/glew.h>
#include <SDL.h>

#include <iostream>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timing/KRVTime.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/timing/Timer.h"
#include "demosys/timeline/TrackSystem.h"
#include "krvutils/KRVIO.h"

namespace {
// Resource access for the length of the load: however the load ends, the archive is closed and
// the music's read-ahead waited for before the load returns.
class ResourceAccess {
public:
    explicit ResourceAccess(int resourceType) { KRVIO::init(resourceType); }
    ~ResourceAccess() { KRVIO::destroy(); }
    ResourceAccess(const ResourceAccess&) = delete;
    ResourceAccess& operator=(const ResourceAccess&) = delete;
};
}  // namespace

// Command-line arguments are accepted but not used.
Demo::Demo(int, char**) : loader(nullptr), windowTitle("Korvane Demosystem"), error(false) {}

Demo::~Demo() {
    delete loader;
}

bool Demo::load(ScreenMetrics* metrics, int resourceType) {
    KRV_ASSERT(KRVDemosys::resources != NULL, "demosys/Demo");
    // Declared before any loading, so resource access stays open for the whole load and closes on
    // every return path.
    ResourceAccess access(resourceType);
    loader = new ResourceLoader();
    if (timerMaker)
        loader->setTimerMaker(timerMaker);
    loader->createDataPools();
    if (!loader->initScreen(metrics, windowTitle.c_str())) {
        errorMessage = loader->getErrorMessage();  // "Failed to open screen : WxH" and SDL's reason
        error = true;
        return false;
    }
    // GLEW needs the GL context that initScreen creates, so it must come after it.
    if (glewInit() != GLEW_OK) {
        errorMessage = "Error initializing glew\n";
        error = true;
        return false;
    }
    if (!GLEW_VERSION_2_0) {
        errorMessage = "No OpenGL 2.0 support found!";
        error = true;
        return false;
    }
    std::cout << "OpenGL version : " << glGetString(GL_VERSION) << std::endl;
    std::cout << "GLSL version : " << glGetString(GL_SHADING_LANGUAGE_VERSION) << std::endl;
    // The || chain stops at the first failing step, so each later step runs only after the earlier
    // ones succeeded.
    if (!loader->loadDataFiles() || !loader->createEffectObjects() || !loader->createTrackData() ||
        !loader->loadSound()) {
        errorMessage = loader->getErrorMessage();
        error = true;
        return false;
    }
    return true;
}

void Demo::init() {
    if (error)
        return;
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    KRVDemosys::cameraActive = false;
}

void Demo::setTimerMaker(std::function<Timer*(const std::string&, unsigned int)> maker) {
    timerMaker = std::move(maker);
}

void Demo::startRun() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    warmUp();
    loader->initDemo();
}

// Draws one frame at the start time and waits with glFinish for GL to complete it. Nothing is
// swapped, so this frame is never shown.
void Demo::warmUp() {
    Timer* timer = KRVDemosys::timer;
    timer->setTime(KRVDemosys::DemoStartTime.getTicks());
    drawFrame(timer->getTime(), timer->getRow(), 0);
    glFinish();
}

void Demo::beginFrame() {
    // Each frame starts on the default framebuffer with fresh projection and modelview matrices,
    // so the target and matrices left by the previous frame do not carry over.
    FBO::bind(nullptr);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    KRVDemosys::screenMetrics->setView();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Demo::drawTimeline(unsigned int time, unsigned int row, unsigned int frameTime) {
    KRVDemosys::tracks->processSystem(time, row, frameTime);
    FrameScope scope("target_clears");
    KRVDemosys::fboDataPool->clearFlaggedFBOs();
}

void Demo::drawFrame(unsigned int time, unsigned int row, unsigned int frameTime) {
    beginFrame();
    drawTimeline(time, row, frameTime);
}

void Demo::run() {
    if (error)
        return;
    startRun();

    Timer* timer = KRVDemosys::timer;
    const unsigned int endTime = KRVDemosys::DemoEndTime.getTicks();
    // Taken after the warm-up, so the FPS average covers only the loop.
    KRVDemosys::fpstime = SDL_GetTicks();
    while (!KRVDemosys::checkQuit()) {
        timer->updateSystem();
        const unsigned int time = timer->getTime();
        const unsigned int row = timer->getRow();
        const unsigned int frameTime = timer->updateFrameTime(time);
        if (time > endTime)
            KRVDemosys::setQuit(true);  // this frame still completes

        beginFrame();
        // Input is read after the frame is set up. A resize updates screenMetrics, which
        // beginFrame reads through setView on the next frame.
        keyEvents();
        drawTimeline(time, row, frameTime);
        SDL_GL_SwapBuffers();
        ++KRVDemosys::frames;
    }
    if (TrackSystem::checksGLErrors())
        std::cout << "GL check: " << KRVDemosys::tracks->getGLErrors() << " GL errors in "
                  << KRVDemosys::tracks->getGLErrorFrames() << " of " << KRVDemosys::frames << " frames" << std::endl;
    std::cout << "Duration : " << KRVTime(timer->getTime()).toString() << std::endl;
    std::cout << "Average FPS = " << static_cast<double>(KRVDemosys::getFPS(SDL_GetTicks())) << std::endl;
}

void Demo::keyEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_VIDEORESIZE) {
            std::cout << "Screen resize (" << event.resize.w << "," << event.resize.h << ")" << std::endl;
            KRVDemosys::screenMetrics->resize(event.resize.w, event.resize.h);
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            KRVDemosys::setQuit(true);
        }
    }
}

bool Demo::dispose() {
    std::cout << "[Shutting Down]" << std::endl;
    // Error text is printed only when the loader reports itself invalid or the load failed. The
    // method always returns true.
    if ((loader && !loader->isValid()) || error) {
        std::cout << "Message from demosys :" << std::endl;
        std::cout << KRVDemosys::getMessage() << std::endl;
        std::cout << "Message from resourceloader" << std::endl;
        std::cout << errorMessage << std::endl;
    }
    if (loader)
        loader->dispose();
    std::cout << "KRVDemosys::shutdown()" << std::endl;
    KRVDemosys::shutDown();
    std::cout << "[Application End]" << std::endl;
    return true;
}
