#pragma once
// Where a frame's time goes: named stretches of the frame, nested (an effect instance, then its
// passes), each with the CPU time the drawing thread spent in it (steady clock) and the GPU time
// between its start and end (GL timestamp queries, GL_ARB_timer_query). A renderer that queues
// work runs it later than it was issued, so a stretch's GPU time is what the GPU did between the
// moments it reached the stretch's start and end.
//
// Development tools make one and make it current; the engine's drawing code marks its stretches
// with FrameScope, which does nothing while no profiler is current (the demo program).
//
//   FrameProfiler profiler;  FrameProfiler::setCurrent(&profiler);
//   profiler.beginFrame();  ... draw ...  for (const auto& row : profiler.endFrame()) ...
//
// A stretch entered twice in a frame under the same path (an effect's predraw and draw) is one
// row holding the sum. GL-context thread only.
#include <chrono>
#include <string>
#include <vector>

class FrameProfiler {
public:
    struct Row {
        std::string name;  // the path: "scene_2_effect/lights"
        int depth = 0;     // 0 for the outermost stretches
        double cpuMs = 0;
        double gpuMs = 0;  // 0 without timer queries

        // The last part of the path, indented two spaces per level, for tables.
        static std::string label(const std::string& path, int depth);
    };

    // Needs a current GL context for the GPU times.
    FrameProfiler();
    ~FrameProfiler();
    FrameProfiler(const FrameProfiler&) = delete;
    FrameProfiler& operator=(const FrameProfiler&) = delete;

    // Null: nothing is measured. The caller keeps ownership.
    static void setCurrent(FrameProfiler* profiler);
    static FrameProfiler* current() { return active; }

    // Whether the GL offers timestamp queries (otherwise the GPU times stay 0).
    bool hasGpuTimes() const { return gpuTimes; }

    void beginFrame();
    void begin(const char* name);
    // Ends the innermost open stretch.
    void end();
    // Waits for the frame's timestamps and returns its rows, each followed by those inside it,
    // each level in the order first entered. Open stretches are ended first.
    const std::vector<Row>& endFrame();

private:
    using Clock = std::chrono::steady_clock;
    struct Open {
        size_t row;
        Clock::time_point cpuStart;
        size_t queryStart;
    };
    struct Span {
        size_t row;
        size_t queryStart, queryEnd;
    };

    size_t rowFor(const std::string& path, int depth);
    size_t timestamp();

    static FrameProfiler* active;
    bool gpuTimes = false;
    std::vector<unsigned int> queries;  // grown as a frame needs more, reused across frames
    size_t queriesUsed = 0;
    std::vector<Row> rows;
    std::vector<Open> open;
    std::vector<Span> spans;
    std::string path;
};

// Marks a stretch of the current profiler's frame for its lifetime.
class FrameScope {
public:
    explicit FrameScope(const char* name) : profiler(FrameProfiler::current()) {
        if (profiler)
            profiler->begin(name);
    }
    ~FrameScope() { end(); }
    // Ends the stretch before the scope does.
    void end() {
        if (profiler)
            profiler->end();
        profiler = nullptr;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    FrameProfiler* profiler;
};
