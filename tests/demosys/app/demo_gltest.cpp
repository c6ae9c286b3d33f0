// The demo's four phases in a real window with a small definition: the end-time test of the main
// loop, event handling, and what a failed load prints. Each case runs in a fresh process (the
// demo opens and closes its own SDL window, which must not disturb other GL tests).
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "demosys/app/Demo.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/core/ScreenMetrics.h"
#include "krvutils/KRVIO.h"
#include "support/GLWindow.h"

namespace {

// Sets a 320 x 180 windowed screen and the demo's start and end times, and adds one texture named
// "t" only when a file name is given, so a test can make the load fail by naming a file that does
// not exist.
class SmallDefinition : public ResourceDefinition {
public:
    SmallDefinition(std::string start, std::string end, std::string texture = "")
        : start(std::move(start)), end(std::move(end)), texture(std::move(texture)) {}
    void DefineDemoParameters(ScreenMetrics* metrics) override {
        metrics->setResolution(320, 180);
        metrics->setFullscreen(false);
        // The time strings go into KRVDemosys statics that the main loop reads; "01:00:000" is
        // logged as a duration of 60000 ms, so the first field counts minutes, the second seconds
        // and the third milliseconds.
        KRVDemosys::DemoStartTime.setTimeAsString(start);
        KRVDemosys::DemoEndTime.setTimeAsString(end);
    }
    void DefineResouces() override {
        if (!texture.empty())
            AddTexture({"t", texture, GL_TEXTURE_2D, false});
    }

private:
    std::string start, end, texture;
};

// SDL timer callback that queues one Escape key press; returning 0 makes SDL cancel the timer, so
// it fires only once.
Uint32 pushEscape(Uint32, void*) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    return 0;
}

// What one run leaves for the checks: the captured standard output, the result of load, the frame
// counter after run, and the metrics given to load, which a resize check reads back.
struct DemoRun {
    std::string log;
    bool loaded = false;
    unsigned int frames = 0;
    ScreenMetrics metrics;
};

// Runs load, init, run and dispose; Escape arrives after escapeMs, and a resize to 800 x 600 is
// queued before the first frame when asked for.
void runDemo(DemoRun& r, ResourceDefinition* definition, Uint32 escapeMs, bool resize = false) {
    std::ostringstream log;
    // All output of load, init, run and dispose lands in `log`; the old buffer is put back before
    // the function returns, because `log` dies with it and cout must not keep pointing at it.
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    KRVDemosys::resources = definition;
    Demo demo(0, nullptr);
    // Init and run are still called after a failed load; the failed-load case expects no frames
    // and no duration line, so run itself must skip.
    r.loaded = demo.load(&r.metrics, KRVIO::KRV_RESOURCES_FLAT);
    demo.init();
    // The event is queued after init and before run, so the first frame's event handling sees it
    // and the log reads "[Demo Init]" then the resize line.
    if (resize) {
        SDL_Event e = {};
        e.type = SDL_VIDEORESIZE;
        e.resize.w = 800;
        e.resize.h = 600;
        SDL_PushEvent(&e);
    }
    SDL_InitSubSystem(SDL_INIT_TIMER);
    // Escape ends a run that would not stop by itself; cases that expect the demo to stop on its
    // own give 5000 ms as a backstop only.
    SDL_TimerID timer = SDL_AddTimer(escapeMs, pushEscape, nullptr);
    demo.run();
    SDL_RemoveTimer(timer);
    // Read before dispose, which may reset the registry.
    r.frames = KRVDemosys::frames;
    demo.dispose();
    std::cout.rdbuf(saved);
    r.log = log.str();
}

// In the child process: report what differs on stderr and exit with 1, or exit with 0.
[[noreturn]] void verdict(const std::string& failures, const std::string& log) {
    // The exit code carries the verdict to EXPECT_EXIT in the parent, and the stderr text explains
    // a failure.
    if (failures.empty())
        std::exit(0);
    std::cerr << failures << "--- log ---\n" << log;
    std::exit(1);
}

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

class DemoLifecycle : public ::testing::Test {
protected:
    // The threadsafe death-test style starts the test binary again for each child, so each case
    // gets a fresh process and fresh SDL state.
    void SetUp() override {
        // Holding a connection here keeps the X server from resetting between the children.
        ASSERT_TRUE(GLWindow::open());
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    }
};

}  // namespace

// Start and end both 60000 ms: reaching the end time exactly does not stop the loop, so it draws
// at least two frames until Escape arrives at 400 ms.
TEST_F(DemoLifecycle, TimeEqualToTheEndTimeKeepsRunning) {
    EXPECT_EXIT(
        {
            DemoRun r;
            SmallDefinition def("01:00:000", "01:00:000");
            runDemo(r, &def, 400);
            std::string f;
            if (!r.loaded) f += "load failed\n";
            if (r.frames < 2) f += "stopped after " + std::to_string(r.frames) + " frame(s)\n";
            if (!has(r.log, "Duration : (0000060000)-[01:00:000]\n")) f += "wrong duration\n";
            if (!has(r.log, "Average FPS = ")) f += "no frame rate\n";
            if (!has(r.log, "KRVDemosys::shutdown()\n[Application End]\n")) f += "no closing lines\n";
            verdict(f, r.log);
        },
        ::testing::ExitedWithCode(0), "");
}

// Start 1 ms after the end: the first frame is already past the end time, so exactly one frame is
// drawn.
TEST_F(DemoLifecycle, FirstFrameAfterTheEndTimeIsTheLast) {
    EXPECT_EXIT(
        {
            DemoRun r;
            SmallDefinition def("01:00:001", "01:00:000");
            runDemo(r, &def, 5000);
            std::string f;
            if (r.frames != 1) f += "drew " + std::to_string(r.frames) + " frames, not 1\n";
            verdict(f, r.log);
        },
        ::testing::ExitedWithCode(0), "");
}

// 800 x 600 at 16:9 gives a viewport height of 800 * 9 / 16 = 450 and y = (600 - 450) / 2 = 75.
TEST_F(DemoLifecycle, ResizeReletterboxesTheNextFrame) {
    EXPECT_EXIT(
        {
            DemoRun r;
            SmallDefinition def("00:00:000", "01:00:000");
            runDemo(r, &def, 300, true);
            std::string f;
            if (!has(r.log, "[Demo Init]\nScreen resize (800,600)\n")) f += "no resize line\n";
            if (r.metrics.getViewportHeight() != 450 || r.metrics.getViewportY() != 75) f += "viewport not updated\n";
            verdict(f, r.log);
        },
        ::testing::ExitedWithCode(0), "");
}

// The loader prefixes the texture name with "resources/graphics/", as the expected message shows.
TEST_F(DemoLifecycle, FailedLoadSkipsTheRunAndPrintsBothMessages) {
    EXPECT_EXIT(
        {
            DemoRun r;
            SmallDefinition def("00:00:000", "01:00:000", "no-such-picture.png");
            runDemo(r, &def, 5000);
            std::string f;
            if (r.loaded) f += "load succeeded\n";
            if (r.frames != 0 || has(r.log, "Duration : ")) f += "the main loop ran\n";
            if (!has(r.log, "[Shutting Down]\nMessage from demosys :\n")) f += "no demosys message\n";
            if (!has(r.log, "Message from resourceloader\nFailed to load texture!\nFile : 'resources/graphics/no-such-picture.png'\n"))
                f += "no loader message\n";
            if (!has(r.log, "[Application End]\n")) f += "no closing line\n";
            verdict(f, r.log);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no resource definition, load stops on an assertion whose message names the condition and
// the source file; EXPECT_DEATH matches this pattern against the child's stderr.
TEST_F(DemoLifecycle, LoadWithoutADefinitionStops) {
    EXPECT_DEATH(
        {
            KRVDemosys::resources = nullptr;
            ScreenMetrics metrics;
            Demo demo(0, nullptr);
            demo.load(&metrics, KRVIO::KRV_RESOURCES_FLAT);
        },
        "KRVDemosys::resources != NULL.*demosys/Demo");
}
