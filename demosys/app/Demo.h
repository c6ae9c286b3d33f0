#pragma once
// The demo's lifecycle: load, init, run (the main loop) and dispose, each called once in that
// order by the entry point. A failed load sets the error flag; init and run then do nothing and
// dispose prints the messages. Owns the ResourceLoader (created by load, deleted with the Demo).
#include <functional>
#include <string>

class ResourceLoader;
class ScreenMetrics;
class Timer;

class Demo {
public:
    // The arguments are accepted and not interpreted: the program has no command-line options.
    Demo(int argc, char** argv);
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Opens the archive and the window, then loads everything the production defines. The archive
    // is closed again when it returns, whether the load worked or not.
    // The metrics must outlive the run.
    bool load(ScreenMetrics* metrics, int resourceType);
    void init();
    // The main loop: one frame per pass until Escape or the end time.
    void run();
    // Prints the messages of a failed load and tears everything down; always true.
    bool dispose();
    // Polls window events: Escape quits, a resize re-letterboxes.
    void keyEvents();

    // For development tools that drive the show themselves (the demo program calls run()).
    // Before load: the clock the loader makes instead of the music clock.
    void setTimerMaker(std::function<Timer*(const std::string& musicPath, unsigned int rowRate)> maker);
    // After init: the GL state of the main loop, the opening drawn once unseen (warmUp), the
    // clock positioned at the start time and, with music, started.
    void startRun();
    // One frame of the show at these clock values into the window: the view, a clear, the
    // timeline, the release of marked framebuffers. No events, no buffer swap.
    void drawFrame(unsigned int time, unsigned int row, unsigned int frameTime);
    // Null before load.
    ResourceLoader* getLoader() { return loader; }

    bool isValid() { return !error; }
    void setWindowTitle(std::string title) { windowTitle = std::move(title); }

private:
    // Draws the opening once into the back buffer before the music starts (the loading screen
    // covers it): drivers generate the code of the programs it uses now, not in the first frame
    // while the music already plays.
    void warmUp();
    void beginFrame();
    void drawTimeline(unsigned int time, unsigned int row, unsigned int frameTime);

    ResourceLoader* loader;
    std::function<Timer*(const std::string&, unsigned int)> timerMaker;
    std::string errorMessage;
    std::string windowTitle;
    bool error;
};
