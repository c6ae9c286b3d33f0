// demotool bench: the show at a fixed step without vertical sync; frame rates per section, the
// load time by step and the peak memory, as a table and as JSON.
#include <GL/glew.h>
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/timeline/TrackSystem.h"
#include "tools/compose/SectionTable.h"
#include "tools/demotool/Commands.h"
#include "tools/demotool/ProgressLine.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/ToolArgs.h"

namespace {
const char* const kHelp =
    "usage: demotool bench [options]\n"
    "  Loads the production, then draws the show (or a range) at a fixed step as fast as it can,\n"
    "  without vertical sync, and prints per section the frame rate's median and 5th percentile\n"
    "  (the slow frames), the frames each effect instance was drawn in, the load time of each\n"
    "  loader step and the peak memory; as a table, and as JSON with --json for comparing runs.\n"
    "  Per section it also prints the time of each effect instance and of each of its passes per\n"
    "  frame drawn, mean and 95th percentile: GPU time by GL timestamp queries, CPU time on the\n"
    "  drawing thread (\"target_clears\" is the framebuffers cleared after every frame).\n"
    "  Needs an X display. In a GL-checking build (scripts/build --gl-check) it also prints how\n"
    "  many GL errors the effects left.\n"
    "options:\n"
    "  --fps N           frames per second of show time drawn (default 10: one every 100 ms)\n"
    "  --from TIME       --to TIME   the range (default the whole show)\n"
    "  --size WxH        window size (default 1280x720)\n"
    "  --quality Q       low, medium, high or ultra (default high)\n"
    "  --sections FILE   section table (default production/content/music/sections.txt)\n"
    "  --json FILE       also write the figures as JSON (- for standard output)\n"
    "  --archive         read resources.7z instead of the resources/ folder\n";

using Clock = std::chrono::steady_clock;

// Passes the log through and notes when each bracketed heading ("[Loading Shaders]") was written:
// the loader's steps are the stretches between headings.
class HeadingClock : public std::streambuf {
public:
    // With no put area set, every character reaches overflow, which echoes it to out and collects
    // the current line.
    explicit HeadingClock(std::streambuf* out) : out(out) {}
    std::vector<std::pair<std::string, Clock::time_point>> headings;

protected:
    int overflow(int c) override {
        // An EOF argument writes no character; it only syncs out.
        if (c == EOF)
            return out->pubsync() == 0 ? 0 : EOF;
        if (c == '\n') {
            // A heading is a whole line of at least three characters in square brackets; its time
            // is when its newline arrives.
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
                headings.emplace_back(line, Clock::now());
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
        // The echo's result is returned, so a failing underlying buffer makes the stream fail too.
        return out->sputc(static_cast<char>(c));
    }
    int sync() override { return out->pubsync(); }

private:
    std::streambuf* out;
    std::string line;
};

// The times of one profiled stretch (an effect instance or a pass) over the frames it ran in.
struct StretchFigures {
    std::string name;
    int depth = 0;
    std::vector<double> gpuMs, cpuMs;
};

// One section's frame rates and its profiled stretches, kept in first-seen order.
struct SectionFigures {
    std::string name;
    unsigned int startMs = 0;
    std::vector<double> fps;
    std::vector<StretchFigures> stretches;  // a stretch first seen goes after the one before it

    void add(const std::vector<FrameProfiler::Row>& rows) {
        // next is the slot after the stretch matched last, so a name seen for the first time goes
        // in after its predecessor in this frame: stretches A, C and a frame A, B, C give A, B, C.
        size_t next = 0;
        for (const FrameProfiler::Row& row : rows) {
            auto it = std::find_if(stretches.begin(), stretches.end(),
                                   [&](const StretchFigures& f) { return f.name == row.name; });
            if (it == stretches.end())
                it = stretches.insert(stretches.begin() + static_cast<std::ptrdiff_t>(std::min(next, stretches.size())),
                                      {row.name, row.depth, {}, {}});
            // A name appearing twice in one frame adds two samples to the same stretch.
            it->gpuMs.push_back(row.gpuMs);
            it->cpuMs.push_back(row.cpuMs);
            next = static_cast<size_t>(it - stretches.begin()) + 1;
        }
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    // v is taken by value, so sorting leaves the caller's data in its order.
    std::sort(v.begin(), v.end());
    // Nearest rank with rounding: 20 values at p 0.05 give index floor(0.95 + 0.5) = 1, the second
    // smallest.
    const size_t i = static_cast<size_t>(std::floor(p * (v.size() - 1) + 0.5));
    return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s)
        out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}
}  // namespace

int runBench(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    SessionOptions options = SessionOptions::fromArgs(args);
    const int fps = args.integer("fps", 10, 1, 240);
    std::vector<SectionRow> rows;
    try {
        // A missing or bad table is not fatal: rows stays empty, and the single catch-all section
        // below covers the range.
        rows = SectionTable::load(args.text("sections", "production/content/music/sections.txt"), 0).rows();
    } catch (const std::exception& e) {
        std::cerr << "demotool bench: no section table, one row for the whole range: " << e.what() << std::endl;
    }

    const std::optional<unsigned int> fromArg = args.time("from"), toArg = args.time("to");

    ShowSession session(production);
    std::string error;
    HeadingClock headingClock(std::cout.rdbuf());
    // The log goes through headingClock only while the production opens, so the step times cover
    // loading alone.
    std::streambuf* saved = std::cout.rdbuf(&headingClock);
    const Clock::time_point loadStart = Clock::now();
    const bool opened = session.open(options, error);
    const Clock::time_point loadEnd = Clock::now();
    // Output is restored before the result is checked, so later output is not collected as
    // headings.
    std::cout.rdbuf(saved);
    if (!opened) {
        std::cerr << "demotool bench: " << error << std::endl;
        return 1;
    }
    // Without --from or --to, the show's own start and end are used, known only once it is open.
    const unsigned int from = fromArg.value_or(session.startTime());
    const unsigned int to = toArg.value_or(session.endTime());
    if (to <= from)
        throw std::runtime_error("the range is empty");

    std::vector<SectionFigures> sections;
    // The table's last row is its end marker and gets no section.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        sections.push_back({rows[i].name, rows[i].timeMs, {}, {}});
    // A leading catch-all section at 0 takes the frames before the first row, or all of them when
    // there is no table.
    if (sections.empty() || sections.front().startMs > from)
        sections.insert(sections.begin(), {"(before the sections)", 0, {}, {}});

    // 60 s at 10 fps gives 600 frames; frame n is drawn at from + round(n * 1000 / fps) ms, so
    // frames are 100 ms apart.
    const long frames = std::lround((to - from) * static_cast<double>(fps) / 1000.0);
    // Frames each effect instance was drawn in, by name: a checking run shows it covered them all.
    TrackSystem* tracks = KRVDemosys::tracks;
    std::vector<std::pair<std::string, long>> drawn;
    // One counter per track group, named by the group's name.
    for (int i = 0; i < tracks->size(); ++i)
        drawn.emplace_back(tracks->getTrackGroup(i)->getName(), 0);
    FrameProfiler profiler;
    // The profiler is current only during the draw loop.
    FrameProfiler::setCurrent(&profiler);
    ProgressLine progress("bench", frames);
    session.jumpTo(from);
    for (long n = 0; n < frames; ++n) {
        const unsigned int t = from + static_cast<unsigned int>(std::lround(n * 1000.0 / fps));
        const Clock::time_point begin = Clock::now();
        profiler.beginFrame();
        session.drawAt(t);
        SDL_GL_SwapBuffers();
        // glFinish waits for the GPU, so each frame's time includes its drawing and not only its
        // submission.
        glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        size_t s = 0;
        // A frame goes to the last section starting at or before t.
        while (s + 1 < sections.size() && sections[s + 1].startMs <= t)
            ++s;
        // A floor of 1 microsecond keeps the rate finite.
        sections[s].fps.push_back(1.0 / std::max(seconds, 1e-6));
        // The profiler's rows for this frame go to the frame's section.
        sections[s].add(profiler.endFrame());
        for (auto& instance : drawn)
            instance.second += tracks->isEffectActive(instance.first) ? 1 : 0;
        progress.update(n + 1, ToolArgs::formatTime(t));
    }
    progress.finish();
    FrameProfiler::setCurrent(nullptr);

    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so this gives megabytes.
    const double peakMb = usage.ru_maxrss / 1024.0;
    auto secondsBetween = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    std::vector<std::pair<std::string, double>> steps;
    // Each step runs from its heading to the next one; the first, "(opening)", runs from the load
    // start to the first heading, and the last ends at the load end, so the steps add up to the
    // total.
    Clock::time_point previous = loadStart;
    std::string name = "(opening)";
    for (const auto& h : headingClock.headings) {
        steps.emplace_back(name, secondsBetween(previous, h.second));
        name = h.first;
        previous = h.second;
    }
    steps.emplace_back(name, secondsBetween(previous, loadEnd));

    std::printf("\ndemotool bench: %dx%d, quality %d, %d frames a second of show time, %s to %s\n", options.width,
                options.height, options.quality, fps, ToolArgs::formatTime(from).c_str(),
                ToolArgs::formatTime(to).c_str());
    std::printf("\n%-34s %9s\n", "load step", "seconds");
    for (const auto& step : steps)
        std::printf("%-34s %9.3f\n", step.first.c_str(), step.second);
    std::printf("%-34s %9.3f\n", "total", secondsBetween(loadStart, loadEnd));
    std::printf("\n%-22s %9s %7s %11s %11s\n", "section", "start", "frames", "median fps", "5% fps");
    // The JSON is built alongside the table and written only at the end.
    std::ostringstream json;
    json << "{\n  \"size\": \"" << options.width << "x" << options.height << "\", \"quality\": " << options.quality
         << ", \"step_fps\": " << fps << ", \"from_ms\": " << from << ", \"to_ms\": " << to << ",\n  \"load\": [";
    for (size_t i = 0; i < steps.size(); ++i)
        json << (i ? ", " : "") << "{\"step\": " << jsonString(steps[i].first) << ", \"seconds\": " << steps[i].second
             << "}";
    json << "],\n  \"load_seconds\": " << secondsBetween(loadStart, loadEnd) << ",\n  \"sections\": [";
    bool firstSection = true;
    for (const SectionFigures& s : sections) {
        // Sections that no frame fell into are left out of both the table and the JSON.
        if (s.fps.empty())
            continue;
        const double median = percentile(s.fps, 0.5), p5 = percentile(s.fps, 0.05);
        std::printf("%-22s %9s %7zu %11.1f %11.1f\n", s.name.c_str(), ToolArgs::formatTime(s.startMs).c_str(),
                    s.fps.size(), median, p5);
        // firstSection puts commas only between the sections written.
        json << (firstSection ? "" : ",") << "\n    {\"name\": " << jsonString(s.name) << ", \"start_ms\": " << s.startMs
             << ", \"frames\": " << s.fps.size() << ", \"median_fps\": " << median << ", \"p5_fps\": " << p5
             << ",\n     \"effects\": [";
        for (size_t i = 0; i < s.stretches.size(); ++i) {
            const StretchFigures& f = s.stretches[i];
            json << (i ? "," : "") << "\n      {\"name\": " << jsonString(f.name) << ", \"frames\": " << f.gpuMs.size()
                 << ", \"gpu_ms_mean\": " << mean(f.gpuMs) << ", \"gpu_ms_p95\": " << percentile(f.gpuMs, 0.95)
                 << ", \"cpu_ms_mean\": " << mean(f.cpuMs) << ", \"cpu_ms_p95\": " << percentile(f.cpuMs, 0.95) << "}";
        }
        json << "]}";
        firstSection = false;
    }
    json << "\n  ],\n  \"peak_memory_mb\": " << peakMb << "\n}\n";
    std::printf("\nmilliseconds per frame drawn, GPU time%s and CPU time\n",
                profiler.hasGpuTimes() ? "" : " (no timer queries: 0)");
    for (const SectionFigures& s : sections) {
        if (s.fps.empty())
            continue;
        std::printf("\n%-34s %7s %9s %9s %9s %9s\n", (s.name + " " + ToolArgs::formatTime(s.startMs)).c_str(),
                    "frames", "GPU mean", "GPU p95", "CPU mean", "CPU p95");
        for (const StretchFigures& f : s.stretches)
            std::printf("  %-32s %7zu %9.2f %9.2f %9.2f %9.2f\n", FrameProfiler::Row::label(f.name, f.depth).c_str(), f.gpuMs.size(),
                        mean(f.gpuMs), percentile(f.gpuMs, 0.95), mean(f.cpuMs), percentile(f.cpuMs, 0.95));
    }
    std::printf("\n%-34s %7s\n", "effect instance", "frames");
    for (const auto& instance : drawn)
        std::printf("%-34s %7ld\n", instance.first.c_str(), instance.second);
    std::printf("\npeak memory %.1f MB\n", peakMb);
    if (TrackSystem::checksGLErrors())
        std::printf("GL check: %d GL errors in %d of %ld frames\n", tracks->getGLErrors(), tracks->getGLErrorFrames(),
                    frames);
    // Flushed so the tables come before the JSON when both go to standard output.
    std::fflush(stdout);
    if (args.has("json")) {
        const std::string path = args.text("json", "-");
        if (path == "-") {
            std::cout << json.str();
        } else {
            std::ofstream out(path);
            out << json.str();
            // A failed open or write leaves the stream failed and gives status 1.
            if (!out) {
                std::cerr << "demotool bench: cannot write '" << path << "'" << std::endl;
                return 1;
            }
        }
    }
    return 0;
}
