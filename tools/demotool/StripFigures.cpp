/*
 * Derives the strip summaries from the filled samples vector. Each query scans it from the start
 * and keeps no state between calls, so the queries may be called in any order once filling is
 * done. Times are judged against the interval and show bounds given at construction.
 */
#include "tools/demotool/StripFigures.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "tools/demotool/ToolArgs.h"

std::vector<StripFigures::Run> StripFigures::blackRuns() const {
    std::vector<Run> runs;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!samples[i].black)
            continue;
        // Extends the current run only when this black sample directly follows its last one; black
        // samples 3, 4, 5 and 8 give the runs 3..5 and 8..8.
        if (!runs.empty() && runs.back().last + 1 == i) {
            runs.back().last = i;
        } else {
            runs.push_back({i, i, false});
        }
    }
    for (Run& run : runs)
        run.atEdge = samples[run.first].timeMs <= showStart || samples[run.last].timeMs + interval >= showEnd;
    return runs;
}

std::vector<size_t> StripFigures::stills() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i].same && !samples[i].black)
            out.push_back(i);
    return out;
}

double StripFigures::correlation() const {
    const double n = static_cast<double>(samples.size());
    if (samples.size() < 2)
        return 0;
    double mb = 0, ml = 0;
    for (const StripSample& s : samples) {
        // Each term is divided by n as it is summed, so the sums come out as the means directly.
        mb += s.brightness / n;
        ml += s.loudness / n;
    }
    double bl = 0, bb = 0, ll = 0;
    for (const StripSample& s : samples) {
        bl += (s.brightness - mb) * (s.loudness - ml);
        bb += (s.brightness - mb) * (s.brightness - mb);
        ll += (s.loudness - ml) * (s.loudness - ml);
    }
    // A flat series has zero variance, so 0 is returned instead of dividing by zero; otherwise the
    // result lies from -1 to 1.
    return bb > 0 && ll > 0 ? bl / std::sqrt(bb * ll) : 0;
}

std::vector<StripFigures::SectionMean> StripFigures::sectionMeans() const {
    std::vector<SectionMean> out;
    for (const StripSample& s : samples) {
        // A new entry starts whenever the section differs from the previous sample's, so a section
        // that returns later gets a second entry.
        if (out.empty() || out.back().name != s.section)
            out.push_back({s.section, s.timeMs, s.timeMs, 0, 0, 0});
        SectionMean& m = out.back();
        // endMs ends one interval after the latest sample, covering the time that sample stands
        // for.
        m.endMs = s.timeMs + interval;
        m.brightness += s.brightness;
        m.loudness += s.loudness;
        ++m.samples;
    }
    for (SectionMean& m : out) {
        // Every entry holds at least one sample, so these divisions are never by zero.
        m.brightness /= m.samples;
        m.loudness /= m.samples;
    }
    return out;
}

void StripFigures::writeTable(const std::string& path) const {
    std::ofstream out(path);
    out << "time,seconds,section,brightness,loudness,black,same\n";
    char line[256];
    for (const StripSample& s : samples) {
        std::snprintf(line, sizeof line, "%s,%.3f,%s,%.3f,%.2f,%d,%d\n", ToolArgs::formatTime(s.timeMs).c_str(),
                      s.timeMs / 1000.0, s.section.c_str(), s.brightness, s.loudness, s.black ? 1 : 0, s.same ? 1 : 0);
        out << line;
    }
    out.close();
    // Write faults are checked after close, so a failure while flushing the last buffered rows is
    // also reported.
    if (!out)
        throw std::runtime_error("cannot write '" + path + "'");
}
