/*
 * Collects per-frame CPU and GPU times for nested named stretches. begin/end pairs keep a stack of
 * open stretches and build slash-joined paths that index accumulated rows. GPU times come from
 * pairs of timestamp queries, which endFrame reads back, blocking until they are ready, before
 * reordering the rows into a tree. Call beginFrame before the stretches of each frame.
 */
#include "demosys/gpu/FrameProfiler.h"

#include <GL/glew.h>

#include <functional>

FrameProfiler* FrameProfiler::active = nullptr;

// This reads GLEW's extension flags, so glewInit must already have run on a current context.
FrameProfiler::FrameProfiler() : gpuTimes(GLEW_ARB_timer_query || GLEW_VERSION_3_3) {}

FrameProfiler::~FrameProfiler() {
    if (active == this)
        active = nullptr;
    if (!queries.empty())
        glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
}

// For example, path "scene_2_effect/lights" at depth 1 gives "  lights".
std::string FrameProfiler::Row::label(const std::string& path, int depth) {
    const size_t slash = path.rfind('/');
    return std::string(2 * static_cast<size_t>(depth), ' ') +
           (slash == std::string::npos ? path : path.substr(slash + 1));
}

void FrameProfiler::setCurrent(FrameProfiler* profiler) { active = profiler; }

void FrameProfiler::beginFrame() {
    rows.clear();
    open.clear();
    spans.clear();
    path.clear();
    // The query names are kept for reuse. Resetting the count recycles them from index 0 in the
    // next frame.
    queriesUsed = 0;
}

// Returns an index into queries. Without timer support it returns 0, which is never read because
// no spans are recorded.
size_t FrameProfiler::timestamp() {
    if (!gpuTimes)
        return 0;
    if (queriesUsed == queries.size()) {
        // The pool starts at 64 queries and then doubles: 64, 128, 256, and so on.
        const size_t more = queries.empty() ? 64 : queries.size();
        queries.resize(queries.size() + more);
        glGenQueries(static_cast<GLsizei>(more), queries.data() + queries.size() - more);
    }
    glQueryCounter(queries[queriesUsed], GL_TIMESTAMP);
    return queriesUsed++;
}

// Rows are found by linear search on the full path. The depth is fixed at first entry.
size_t FrameProfiler::rowFor(const std::string& rowPath, int depth) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == rowPath)
            return i;
    rows.push_back({rowPath, depth, 0, 0});
    return rows.size() - 1;
}

void FrameProfiler::begin(const char* name) {
    const size_t row = rowFor(path.empty() ? name : path + "/" + name, static_cast<int>(open.size()));
    path = rows[row].name;
    open.push_back({row, Clock::now(), timestamp()});
}

void FrameProfiler::end() {
    if (open.empty())
        return;
    // The record is copied before the pop so that its fields stay valid.
    const Open o = open.back();
    open.pop_back();
    rows[o.row].cpuMs += std::chrono::duration<double, std::milli>(Clock::now() - o.cpuStart).count();
    if (gpuTimes)
        spans.push_back({o.row, o.queryStart, timestamp()});
    // The path falls back to the enclosing open stretch, so the next begin nests under it.
    path = open.empty() ? std::string() : rows[open.back().row].name;
}

const std::vector<FrameProfiler::Row>& FrameProfiler::endFrame() {
    while (!open.empty())
        end();
    for (const Span& s : spans) {
        GLuint64 start = 0, stop = 0;
        // GL_QUERY_RESULT waits for the GPU to finish, so this call stalls until the frame's
        // commands have run.
        glGetQueryObjectui64v(queries[s.queryStart], GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(queries[s.queryEnd], GL_QUERY_RESULT, &stop);
        // Timestamps are in nanoseconds. For example, 2,500,000 ns divided by 1e6 gives 2.5 ms.
        if (stop > start)
            rows[s.row].gpuMs += static_cast<double>(stop - start) / 1e6;
    }
    // Each row followed by the rows inside it (an effect's predraw may come long before its draw).
    std::vector<Row> ordered;
    ordered.reserve(rows.size());
    // A depth-first walk that keeps first-entered order on each level. Rows [a, b, a/x] become [a,
    // a/x, b]. Matching on parent plus "/" keeps "ab" out of "a".
    std::function<void(const std::string&, int)> inside = [&](const std::string& parent, int depth) {
        for (const Row& r : rows)
            if (r.depth == depth && (depth == 0 || r.name.compare(0, parent.size() + 1, parent + "/") == 0)) {
                ordered.push_back(r);
                inside(r.name, depth + 1);
            }
    };
    inside("", 0);
    rows.swap(ordered);
    return rows;
}
