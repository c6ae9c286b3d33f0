#pragma once
// The demo's lifecycle: load, init, run (the main loop) and dispose, each called once in that
// order by the entry point. A failed load sets the error flag; init and run then do nothing and
// dispose prints the messages. Owns the ResourceLoader (created by load, deleted with the Demo).
#include <string>

class ResourceLoader;
class ScreenMetrics;

class Demo {
public:
    // The arguments are accepted and not interpreted: the program has no command-line options.
    Demo(int argc, char** argv);
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Opens the archive and the window, then loads everything the production defines.
    // The metrics must outlive the run.
    bool load(ScreenMetrics* metrics, int resourceType);
    void init();
    // The main loop: one frame per pass until Escape or the end time.
    void run();
    // Prints the messages of a failed load and tears everything down; always true.
    bool dispose();
    // Polls window events: Escape quits, a resize re-letterboxes.
    void keyEvents();

    bool isValid() { return !error; }
    void setWindowTitle(std::string title) { windowTitle = std::move(title); }

private:
    ResourceLoader* loader;
    std::string errorMessage;
    std::string windowTitle;
    bool error;
};
