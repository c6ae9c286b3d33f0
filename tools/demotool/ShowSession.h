#pragma once
// The production loaded into a window for a development tool, as the demo loads it (same loader,
// same steps, same log), then ready to draw: the main loop's GL state set and the clock at the
// start time. With the stepped clock (frame, capture, bench, copyscript) the tool sets the time
// of every frame itself and nothing is played; otherwise the music clock plays the soundtrack
// (play). Dispose (the demo's, with its log) runs when the session ends.
//
// Owns the Demo; the registry's singletons are the engine's as in the demo program.
#include <memory>
#include <string>

#include "demosys/app/Demo.h"
#include "tools/demotool/DemoTool.h"
#include "tools/demotool/ToolArgs.h"

class SteppedTimer;
class Timer;

struct SessionOptions {
    int width = 1280;
    int height = 720;
    int quality = 2;      // "High"
    bool vsync = false;
    bool archive = false;  // read resources.7z instead of the loose resources/ tree
    bool stepped = true;   // the stepped clock instead of the music clock

    // The options every drawing command shares: --size, --quality, --archive.
    static SessionOptions fromArgs(const ToolArgs& args);
};

class ShowSession {
public:
    explicit ShowSession(const ProductionHooks& production) : production(production) {}
    ~ShowSession();
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;

    // Loads everything; false with `error` set when there is no display or the load failed (the
    // loader's own message is printed by dispose when the session ends).
    bool open(const SessionOptions& options, std::string& error);

    Demo& demo() { return *show; }
    Timer* timer();
    // Null on the music clock.
    SteppedTimer* stepped();
    unsigned int startTime() const;
    unsigned int endTime() const;
    int width() const { return options.width; }
    int height() const { return options.height; }

    // Stepped clock: draws the frame at `ms`, the frame time being the distance from the previous
    // frame drawn (0 after jumpTo).
    void drawAt(unsigned int ms);
    void jumpTo(unsigned int ms);
    // Stepped clock: the frame at `ms` with a defined history. Effects that accumulate over frames
    // (noise offsets, warp angles) are first played through the `historyMs` before it at
    // `stepMs` steps, from a jump to max(start, ms - historyMs); so the same call gives the same
    // picture whatever was drawn before.
    void drawWithHistory(unsigned int ms, unsigned int historyMs, double stepMs);

private:
    ProductionHooks production;
    SessionOptions options;
    std::unique_ptr<Demo> show;
};
