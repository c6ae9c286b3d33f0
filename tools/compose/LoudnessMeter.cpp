#include "tools/compose/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

State meterFor(int rate, int mode) {
    State state(ebur128_init(2, static_cast<unsigned long>(rate), mode));
    if (!state)
        throw std::bad_alloc();
    return state;
}

void add(const State& state, const float* stereo, int64_t frames) {
    if (frames > 0 && ebur128_add_frames_float(state.get(), stereo, static_cast<size_t>(frames)) != EBUR128_SUCCESS)
        throw std::bad_alloc();
}

double largestTruePeak(const State& state, int (*peakOf)(ebur128_state*, unsigned int, double*)) {
    double peak = 0;
    for (unsigned int c = 0; c < 2; ++c) {
        double p = 0;
        peakOf(state.get(), c, &p);
        peak = std::max(peak, p);
    }
    return peak;
}

// The meter's oversampling filter shows a sample's neighbourhood this many frames late.
const int64_t kFilterDelay = 7;
const int64_t kChunk = 16;

}  // namespace

LoudnessMeter::LoudnessMeter(const float* stereo, int64_t frames, int rate)
    : stereo_(stereo), frames_(frames), rate_(rate) {
    const State state = meterFor(rate, EBUR128_MODE_I | EBUR128_MODE_LRA);
    add(state, stereo, frames);
    ebur128_loudness_global(state.get(), &integrated_);
    ebur128_loudness_range(state.get(), &range_);
}

double LoudnessMeter::integrated(int64_t from, int64_t to) const {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, frames_);
    const State state = meterFor(rate_, EBUR128_MODE_I);
    add(state, stereo_ + 2 * from, to - from);
    double loudness = -INFINITY;
    ebur128_loudness_global(state.get(), &loudness);
    return loudness;
}

void LoudnessMeter::truePeaks(const float* stereo, int64_t frames, int rate, std::vector<float>& peaks) {
    peaks.assign(static_cast<size_t>(std::max<int64_t>(frames, 0)), 0.0f);
    const State state = meterFor(rate, EBUR128_MODE_TRUE_PEAK);
    for (int64_t start = 0; start < frames; start += kChunk) {
        const int64_t end = std::min(frames, start + kChunk);
        add(state, stereo + 2 * start, end - start);
        const float peak = static_cast<float>(largestTruePeak(state, ebur128_prev_true_peak));
        // The chunk's own samples, and the oversampled signal around the frames before them.
        for (int64_t n = std::max<int64_t>(0, start - kFilterDelay); n < end; ++n)
            peaks[n] = std::max(peaks[n], peak);
    }
    // What the filter still holds of the last frames.
    const std::vector<float> tail(2 * kFilterDelay, 0.0f);
    add(state, tail.data(), kFilterDelay);
    const float peak = static_cast<float>(largestTruePeak(state, ebur128_prev_true_peak));
    for (int64_t n = std::max<int64_t>(0, frames - kFilterDelay); n < frames; ++n)
        peaks[n] = std::max(peaks[n], peak);
}

double LoudnessMeter::truePeakDb(const float* stereo, int64_t frames, int rate) {
    const State state = meterFor(rate, EBUR128_MODE_TRUE_PEAK);
    add(state, stereo, frames);
    // Flushed with silence, so the last frames' neighbourhood counts too.
    const std::vector<float> tail(2 * kFilterDelay, 0.0f);
    add(state, tail.data(), kFilterDelay);
    return 20.0 * std::log10(std::max(largestTruePeak(state, ebur128_true_peak), 1e-9));
}
