// demotool play: the show on the real clock with the music, with the controls of a development
// player (see kHelp). Every control is also written to the log, so scripts can follow it.
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/timing/Timer.h"
#include "tools/compose/SectionTable.h"
#include "tools/demotool/Commands.h"
#include "tools/demotool/PlaySync.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/TextOverlay.h"
#include "tools/demotool/ToolArgs.h"
#include "tools/fxview/WindowPng.h"

namespace {
// Printed for --help; the same keys are handled in Player::key.
const char* const kHelp =
    "usage: demotool play [options]\n"
    "  Plays the show in a window on the music clock, with the soundtrack. Keys:\n"
    "    Space          pause / resume\n"
    "    Left, Right    seek one second back / on\n"
    "    Page Up, Down  previous / next section (the soundtrack's section table)\n"
    "    Home           back to the start (or the loop's start)\n"
    "    [  ]           set the loop's start / end at the current time; Backspace clears it\n"
    "    F5             reload the shaders: one that no longer builds keeps its last good\n"
    "                   program, and its error is shown and logged\n"
    "    F6             reload the timeline pack (after trackc rebuilt it)\n"
    "    F1             hide / show the readout\n"
    "    F12            screenshot of the show (without the readout) to a PNG\n"
    "    Escape         quit\n"
    "  The readout shows the time, the row, the section, the frame rate (current, min and max over\n"
    "  the last 3 seconds), the loop, the last reload error and the time of each effect instance\n"
    "  and pass in the current frame (GPU time by GL timestamp queries, then CPU time, in ms).\n"
    "options:\n"
    "  --start TIME      start at TIME (mm:ss:mmm or a row)\n"
    "  --loop FROM-TO    loop this range (times as for --start)\n"
    "  --size WxH        window size (default 1280x720)\n"
    "  --quality Q       low, medium, high or ultra (default high)\n"
    "  --vsync           wait for vertical sync\n"
    "  --sections FILE   section table (default production/content/music/sections.txt)\n"
    "  --shots PREFIX    screenshot file prefix (default shot-): PREFIX + time + .png\n"
    "  --archive         read resources.7z instead of the resources/ folder\n"
    "  --sync [HOST:PORT]  live editing: connects to a sync editor (default 127.0.0.1:1338), asks\n"
    "                    for every track of the timeline, applies its keys, follows its row and\n"
    "                    pause, reports the row; reconnects every second when it is gone\n"
    "  --timeline FILE   the timeline source the editor's save writes (default\n"
    "                    production/content/timeline/brimlock.tl)\n";

// A fixed system font; when it cannot be loaded the player still runs, only without the readout.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Each pass of run's loop lets the sync editor act, advances the timer, applies the loop and the
// end of the show, draws (profiled only while the readout shows), takes a pending screenshot,
// draws the readout, then handles input and swaps. A loop counts as set only while loopTo >
// loopFrom. Keys and sync hooks both go through seek and setPaused, so their changes are clamped
// and logged the same way.
class Player {
public:
    // The timer pointer is taken once from the session, which must outlive the Player.
    Player(ShowSession& session, std::vector<SectionRow> sections, std::string shots)
        : session(session), timer(session.timer()), sections(std::move(sections)), shotPrefix(std::move(shots)) {}

    // Does not check the range; every caller makes sure to is after from first.
    void setLoop(unsigned int from, unsigned int to) {
        loopFrom = from;
        loopTo = to;
        log("loop " + ToolArgs::formatTime(from) + " to " + ToolArgs::formatTime(to));
    }

    // Live editing from a sync editor at address (see PlaySync), its saves going to source.
    void startSync(const std::string& address, const std::string& source) {
        // A null timeline is thrown as an error, which demoToolMain reports with status 2.
        if (!KRVDemosys::tracks)
            throw std::runtime_error("--sync: the production loaded no timeline");
        // The editor seeks, pauses, reads the time and logs only through these hooks, so its
        // changes behave like key presses.
        PlaySync::Player hooks;
        hooks.seek = [this](unsigned int ms) { seek(ms); };
        hooks.pause = [this](bool paused) { setPaused(paused); };
        hooks.time = [this] { return timer->getTime(); };
        hooks.log = [this](const std::string& line) { log(line); };
        sync = std::make_unique<PlaySync>(address, source, hooks);
    }

    // Does nothing when the timer is already in that state, so a repeated pause from the editor is
    // not logged again.
    void setPaused(bool paused) {
        if (paused == timer->isPaused())
            return;
        if (paused) {
            timer->pause();
            log("paused at " + ToolArgs::formatTime(timer->getTime()));
        } else {
            timer->play();
            log("resumed at " + ToolArgs::formatTime(timer->getTime()));
        }
    }

    // Clamped to the show: with an end of 180000, seek(185000) lands on 180000.
    void seek(unsigned int ms) {
        const unsigned int end = session.endTime();
        ms = std::max(session.startTime(), std::min(ms, end));
        timer->setTime(ms);
        log("seek to " + ToolArgs::formatTime(ms));
    }

    int run() {
        std::string error;
        if (!overlay.init(kFont, 15, error))
            std::cout << "play: no readout: " << error << std::endl;
        while (!quit) {
            // Runs before updateSystem, so a seek or pause from the editor already counts for this
            // frame.
            if (sync)
                sync->update(timer->getRow());
            timer->updateSystem();
            unsigned int time = timer->getTime();
            // Wraps back to the loop's start once its end is reached.
            if (loopTo > loopFrom && time >= loopTo) {
                timer->setTime(loopFrom);
                time = timer->getTime();
            }
            // Runs past the end pause once and hold on the last moment; while paused there the
            // time no longer passes the end.
            if (time > session.endTime() && !timer->isPaused()) {
                timer->pause();
                timer->setTime(session.endTime());
                time = timer->getTime();
                log("end of the show: paused");
            }
            const unsigned int row = timer->getRow();
            const unsigned int frameTime = timer->updateFrameTime(time);
            // Timed only while the readout shows it: reading the timestamps waits for the frame.
            FrameProfiler::setCurrent(showReadout ? &profiler : nullptr);
            profiler.beginFrame();
            session.demo().drawFrame(time, row, frameTime);
            FrameProfiler::setCurrent(nullptr);
            if (showReadout)
                frameRows = profiler.endFrame();
            // Taken after the show is drawn and before the readout, so the PNG has no overlay.
            if (shotPending)
                screenshot(time);
            if (showReadout)
                overlay.draw(readout(time, row), KRVDemosys::screenMetrics->getWidth(),
                             KRVDemosys::screenMetrics->getHeight());
            // Input is handled after drawing, against the time just shown, so seeks and loop marks
            // refer to the frame on screen.
            events(time);
            SDL_GL_SwapBuffers();
            ++frames;
            measure();
        }
        return 0;
    }

private:
    void log(const std::string& what) { std::cout << "play: " << what << std::endl; }

    // The last row is taken as the end of the show, not a section, so it is never returned. With
    // rows at 0, 30000, 60000 and 90000, time 45000 gives 1 and 95000 gives 2; the result is -1
    // before the first row or with fewer than two rows.
    int sectionAt(unsigned int time) const {
        int found = -1;
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            if (sections[i].timeMs <= time)
                found = static_cast<int>(i);
        return found;
    }

    void events(unsigned int time) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                quit = true;
            } else if (event.type == SDL_VIDEORESIZE) {
                KRVDemosys::screenMetrics->resize(event.resize.w, event.resize.h);
            } else if (event.type == SDL_KEYDOWN) {
                key(event.key.keysym.sym, time);
            }
        }
    }

    void key(SDLKey sym, unsigned int time) {
        switch (sym) {
        case SDLK_ESCAPE:
            quit = true;
            break;
        case SDLK_SPACE:
            setPaused(!timer->isPaused());
            break;
        case SDLK_LEFT:
            // Kept at 0 or above so the unsigned subtraction cannot wrap; seek then clamps to the
            // show's start.
            seek(time > 1000 ? time - 1000 : 0);
            break;
        case SDLK_RIGHT:
            // Past the end is clamped by seek.
            seek(time + 1000);
            break;
        case SDLK_HOME:
            seek(loopTo > loopFrom ? loopFrom : session.startTime());
            break;
        case SDLK_PAGEDOWN: {
            const int s = sectionAt(time);
            // Moves only when a next section exists before the end row; from before the first
            // section (s = -1) it goes to section 0.
            if (s + 1 < static_cast<int>(sections.size()) - 1)
                seek(sections[static_cast<size_t>(s + 1)].timeMs);
            break;
        }
        case SDLK_PAGEUP: {
            // Within a second of a section's start, to the one before; else to its start.
            int s = sectionAt(time);
            // With a section at 30000, time 30500 goes to the section before it, while 32000 goes
            // back to 30000.
            if (s > 0 && time < sections[static_cast<size_t>(s)].timeMs + 1000)
                --s;
            if (s >= 0)
                seek(sections[static_cast<size_t>(s)].timeMs);
            break;
        }
        case SDLK_LEFTBRACKET:
            // Sets only the start; the loop is active once ] sets an end after it.
            loopFrom = time;
            log("loop start " + ToolArgs::formatTime(time));
            break;
        case SDLK_RIGHTBRACKET:
            // An end at or before the start is ignored.
            if (time > loopFrom)
                setLoop(loopFrom, time);
            break;
        case SDLK_BACKSPACE:
            // Both at zero makes loopTo > loopFrom false, which turns looping off everywhere.
            loopFrom = loopTo = 0;
            log("loop cleared");
            break;
        case SDLK_F1:
            showReadout = !showReadout;
            break;
        case SDLK_F5:
            // The loader's error text is kept for the readout until a later reload succeeds.
            if (session.demo().getLoader()->reloadShaders()) {
                shaderError.clear();
            } else {
                shaderError = session.demo().getLoader()->getErrorMessage();
            }
            break;
        case SDLK_F6:
            if (session.demo().getLoader()->reloadTrackData()) {
                trackError.clear();
                // Tells PlaySync that the timeline has been reloaded.
                if (sync)
                    sync->reloaded();
            } else {
                trackError = session.demo().getLoader()->getErrorMessage();
            }
            break;
        case SDLK_F12:
            shotPending = true;
            break;
        default:
            break;
        }
    }

    void screenshot(unsigned int time) {
        shotPending = false;
        std::string stamp = ToolArgs::formatTime(time);
        // Colons are swapped for dashes in the file name: 01:02:500 becomes 01-02-500.
        std::replace(stamp.begin(), stamp.end(), ':', '-');
        const std::string path = shotPrefix + stamp + ".png";
        if (fxrig::saveWindowPNG(path, KRVDemosys::screenMetrics->getWidth(), KRVDemosys::screenMetrics->getHeight()))
            log("screenshot " + path + " at " + ToolArgs::formatTime(time) + " frame " + std::to_string(frames));
        else
            log("screenshot failed: cannot write " + path);
    }

    void measure() {
        const unsigned int now = SDL_GetTicks();
        ticks.push_back(now);
        // Drops ticks older than 3 s but always keeps at least two, so a slow frame still yields
        // one interval.
        while (ticks.size() > 2 && now - ticks.front() > 3000)
            ticks.pop_front();
    }

    std::vector<std::string> readout(unsigned int time, unsigned int row) const {
        std::vector<std::string> lines;
        char line[256];
        const int s = sectionAt(time);
        std::snprintf(line, sizeof line, "%s  row %u  %s%s", ToolArgs::formatTime(time).c_str(), row,
                      s >= 0 ? sections[static_cast<size_t>(s)].name.c_str() : "", timer->isPaused() ? "  PAUSED" : "");
        lines.push_back(line);
        double current = 0, low = 0, high = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            // At least 1 ms per interval, so two ticks in the same millisecond cannot divide by
            // zero.
            const unsigned int dt = std::max(1u, ticks[i] - ticks[i - 1]);
            const double fps = 1000.0 / dt;
            low = i == 1 ? fps : std::min(low, fps);
            high = std::max(high, fps);
        }
        // The current rate over the last half second, so it does not flicker.
        size_t first = ticks.size();
        // Walks back over the ticks of the last 500 ms: with ticks every 100 ms up to 1000, first
        // stops at the tick at 500, which gives 5 intervals over 500 ms, so 10 fps.
        while (first > 0 && ticks.back() - ticks[first - 1] <= 500)
            --first;
        if (first + 1 < ticks.size())
            current = (ticks.size() - 1 - first) * 1000.0 / std::max(1u, ticks.back() - ticks[first]);
        std::snprintf(line, sizeof line, "%.1f fps  (min %.1f  max %.1f over 3 s)", current, low, high);
        lines.push_back(line);
        if (loopTo > loopFrom)
            lines.push_back("loop " + ToolArgs::formatTime(loopFrom) + " - " + ToolArgs::formatTime(loopTo));
        if (sync)
            lines.push_back(sync->status());
        if (!frameRows.empty())
            lines.push_back("effect / pass             GPU ms CPU ms");
        for (const FrameProfiler::Row& r : frameRows) {
            std::snprintf(line, sizeof line, "%-24s %7.2f %6.2f", FrameProfiler::Row::label(r.name, r.depth).c_str(),
                          r.gpuMs, r.cpuMs);
            lines.push_back(line);
        }
        // At most 8 lines of each error are shown, each marked with "!".
        for (const std::string* error : {&shaderError, &trackError}) {
            std::istringstream text(*error);
            std::string l;
            for (int n = 0; n < 8 && std::getline(text, l); ++n)
                lines.push_back("!" + l);
        }
        return lines;
    }

    ShowSession& session;
    Timer* timer;
    std::vector<SectionRow> sections;
    std::string shotPrefix;
    TextOverlay overlay;
    FrameProfiler profiler;
    // Rows of the last profiled frame; left unchanged while the readout is hidden.
    std::vector<FrameProfiler::Row> frameRows;
    std::unique_ptr<PlaySync> sync;
    // SDL tick times of recent frames, kept by measure for the frame-rate figures.
    std::deque<unsigned int> ticks;
    std::string shaderError, trackError;
    // Zero for both means no loop; [ can set loopFrom alone, which has no effect until an end is
    // set.
    unsigned int loopFrom = 0, loopTo = 0;
    unsigned long frames = 0;
    bool quit = false, showReadout = true, shotPending = false;
};
}  // namespace

// Parses --loop, --start and --sync before loading, so bad values fail without opening the show; a
// missing section table only disables Page Up/Down.
int runPlay(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    SessionOptions options = SessionOptions::fromArgs(args);
    options.vsync = args.has("vsync");
    // Turns off the stepped mode used by capture, so the show follows the timer.
    options.stepped = false;
    unsigned int loopFrom = 0, loopTo = 0;
    if (args.has("loop")) {
        const std::string range = args.text("loop", "");
        // Split at the first dash: "00:10:000-00:20:000" gives 10000 to 20000.
        const size_t dash = range.find('-');
        if (dash == std::string::npos)
            throw std::runtime_error("--loop wants FROM-TO, not '" + range + "'");
        loopFrom = ToolArgs::parseTime(range.substr(0, dash));
        loopTo = ToolArgs::parseTime(range.substr(dash + 1));
        if (loopTo <= loopFrom)
            throw std::runtime_error("--loop '" + range + "' is empty");
    }
    // The 0 default is never used, since seek is called only when --start was given.
    const unsigned int start = args.time("start").value_or(0);
    if (args.has("sync")) {
        std::string host;
        int port = 0;
        PlaySync::parseAddress(args.text("sync", ""), host, port);  // a bad address fails before loading
    }
    std::vector<SectionRow> sections;
    const std::string sectionFile = args.text("sections", "production/content/music/sections.txt");
    try {
        // A missing or bad table is not fatal: sections stays empty, so the Page keys do nothing
        // and the readout shows no section name.
        sections = SectionTable::load(sectionFile, 0).rows();
    } catch (const std::exception& e) {
        std::cerr << "demotool play: no sections for Page Up/Down: " << e.what() << std::endl;
    }

    ShowSession session(production);
    std::string error;
    if (!session.open(options, error)) {
        std::cerr << "demotool play: " << error << std::endl;
        return 1;
    }
    SDL_WM_SetCaption("demotool play", "demotool play");
    SDL_ShowCursor(SDL_ENABLE);
    // Built after the session opens because it takes the session's timer.
    Player player(session, sections, args.text("shots", "shot-"));
    if (loopTo > loopFrom)
        player.setLoop(loopFrom, loopTo);
    if (args.has("sync"))
        player.startSync(args.text("sync", ""), args.text("timeline", "production/content/timeline/brimlock.tl"));
    // --start wins over the loop's start; with neither, the timer is left where the session put
    // it.
    if (args.has("start"))
        player.seek(start);
    else if (loopTo > loopFrom)
        player.seek(loopFrom);
    return player.run();
}
