/*
 * Loads the production through Demo with the window metrics taken from the options, then starts
 * its run so frames can be drawn. With the stepped clock the caller drives time: jumpTo moves the
 * SteppedTimer without drawing, drawAt steps it and draws, and drawWithHistory plays a fixed
 * stretch of frames before the one wanted. The Demo is disposed when the session is destroyed.
 */
#include "tools/demotool/ShowSession.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "demosys/app/Demo.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/loader/ProgressBar.h"
#include "demosys/timing/SteppedTimer.h"
#include "demosys/timing/Timer.h"
#include "krvutils/KRVIO.h"

namespace {
ScreenMetrics metrics;  // the window's description lives as long as the program
}

SessionOptions SessionOptions::fromArgs(const ToolArgs& args) {
    SessionOptions options;
    args.size("size", options.width, options.height);
    options.quality = args.quality("quality", options.quality);
    options.archive = args.has("archive");
    return options;
}

ShowSession::~ShowSession() {
    // open can fail before the Demo exists, so dispose runs only when one was made.
    if (show)
        show->dispose();
}

bool ShowSession::open(const SessionOptions& opts, std::string& error) {
    options = opts;
    const char* display = std::getenv("DISPLAY");
    // Checked before anything is set up, so a missing display fails at once with a hint.
    if (!display || !*display) {
        error = "no X display: run under an X server (headless: xvfb-run -a -s \"-screen 0 1920x1080x24\" ...)";
        return false;
    }
    metrics.setResolution(options.width, options.height);
    metrics.setFullscreen(false);
    metrics.setFullscreenOverride(true);
    metrics.setFSAASamples(0);
    metrics.quality = options.quality;
    metrics.setVSync(options.vsync);
    metrics.setVSyncOverride(true);

    show = std::make_unique<Demo>(0, nullptr);
    // The timer maker is installed before load, so the load builds a SteppedTimer; stepped() casts
    // on that assumption.
    if (options.stepped)
        show->setTimerMaker([](const std::string& music, unsigned int rowRate) -> Timer* {
            return new SteppedTimer(music, rowRate);
        });
    if (production.progressBar)
        KRVDemosys::pBar = production.progressBar();
    if (production.shaderCache)
        KRVDemosys::shaderCache = production.shaderCache();
    KRVDemosys::resources = production.resources();
    show->load(&metrics, options.archive ? KRVIO::KRV_RESOURCES_7Z : KRVIO::KRV_RESOURCES_FLAT);
    if (!show->isValid()) {
        error = "the production did not load (the reason follows the log's \"[Shutting Down]\")";
        return false;
    }
    show->init();
    show->startRun();
    if (options.stepped)
        stepped()->play();
    return true;
}

Timer* ShowSession::timer() { return KRVDemosys::timer; }

SteppedTimer* ShowSession::stepped() { return options.stepped ? static_cast<SteppedTimer*>(KRVDemosys::timer) : nullptr; }

unsigned int ShowSession::startTime() const { return KRVDemosys::DemoStartTime.getTicks(); }

unsigned int ShowSession::endTime() const { return KRVDemosys::DemoEndTime.getTicks(); }

void ShowSession::jumpTo(unsigned int ms) { stepped()->setTime(ms); }

void ShowSession::drawAt(unsigned int ms) {
    SteppedTimer* clock = stepped();
    clock->stepTo(ms);
    const unsigned int time = clock->getTime();
    const unsigned int row = clock->getRow();
    const unsigned int frameTime = clock->updateFrameTime(time);
    show->drawFrame(time, row, frameTime);
}

void ShowSession::drawWithHistory(unsigned int ms, unsigned int historyMs, double stepMs) {
    // The start is clamped to the show's start and guarded against unsigned underflow. For ms
    // 5000, history 1000 and stepMs 33.3, frames are drawn at 4000, 4033, 4067 and so on up to
    // 4967, then at 5000 itself. Each time comes from n * stepMs rounded, so the steps do not
    // drift.
    const unsigned int from = std::max(startTime(), ms > historyMs ? ms - historyMs : 0u);
    jumpTo(from);
    for (long n = 0;; ++n) {
        const unsigned int t = from + static_cast<unsigned int>(std::lround(n * stepMs));
        if (t >= ms)
            break;
        drawAt(t);
    }
    drawAt(ms);
}
