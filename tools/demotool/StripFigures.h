#pragma once
// The figures of a frame strip: per sample of show time, the frame's mean brightness and the
// music's loudness from that time over the sampling interval, with the frames that are black or
// the same as the one before; and what a viewer wants summarised from them (black runs, the
// correlation of brightness and loudness, means per section). Plain data: the strip command fills
// it while it draws.
#include <string>
#include <vector>

#include "tools/compose/SectionTable.h"

struct StripSample {
    unsigned int timeMs = 0;
    std::string section;      // the section playing at timeMs ("" before the first)
    double brightness = 0;    // mean luma of the frame's 8-bit pixels, percent of white
    double loudness = 0;      // LUFS, never below StripFigures::kSilence
    bool black = false;       // brightness below the black level
    bool same = false;        // every pixel as in the previous sample's frame
};

class StripFigures {
public:
    // The loudness given to silence (the meters' absolute gate).
    static constexpr double kSilence = -70.0;

    struct Run {
        size_t first = 0, last = 0;  // sample indexes, both included
        bool atEdge = false;         // starts at the show's start or reaches its end: an intended fade
    };
    struct SectionMean {
        std::string name;
        unsigned int startMs = 0, endMs = 0;  // the part of the section that was sampled
        size_t samples = 0;
        double brightness = 0;  // mean of the samples
        double loudness = 0;    // mean of the samples' LUFS
    };

    StripFigures(unsigned int intervalMs, unsigned int showStartMs, unsigned int showEndMs)
        : interval(intervalMs), showStart(showStartMs), showEnd(showEndMs) {}

    std::vector<StripSample> samples;

    // Runs of consecutive black samples.
    std::vector<Run> blackRuns() const;
    // Samples that repeat the previous frame and are not black (a picture that stopped).
    std::vector<size_t> stills() const;
    // Pearson correlation of brightness and loudness over all samples; 0 when either is flat.
    double correlation() const;
    // Per section, in order of appearance.
    std::vector<SectionMean> sectionMeans() const;
    unsigned int intervalMs() const { return interval; }

    // time, seconds, section, brightness, loudness, black, same: one row a sample, comma-separated
    // with a header line; throws std::runtime_error naming the file when it cannot be written.
    void writeTable(const std::string& path) const;

private:
    unsigned int interval, showStart, showEnd;
};
