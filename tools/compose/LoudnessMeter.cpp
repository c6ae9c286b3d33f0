/*
 * Measures loudness with libebur128 and true peak with libsoxr. The constructor measures the whole
 * signal once for integrated loudness and range. It keeps the sample pointer, rate and frame
 * count, so integrated(from, to) can later build a fresh meter over any sub-range. truePeaks
 * oversamples eight times in blocks and folds every oversampled point into the peak of the frame
 * it follows, then folds in the samples themselves. truePeakDb reduces those peaks to one dBTP
 * figure.
 */
#include "tools/compose/LoudnessMeter.h"

#include <ebur128.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

// libebur128's destroy takes the address of the pointer, so this deleter passes it. A State then
// frees its meter however the scope is left.
struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

State meterFor(int rate, int mode) {
    // Two channels, matching the interleaved stereo every caller passes.
    State state(ebur128_init(2, static_cast<unsigned long>(rate), mode));
    if (!state)
        throw std::bad_alloc();
    return state;
}

void add(const State& state, const float* stereo, int64_t frames) {
    // An empty or reversed range adds nothing, which leaves the meter reading -inf. Any library
    // error is reported as std::bad_alloc.
    if (frames > 0 && ebur128_add_frames_float(state.get(), stereo, static_cast<size_t>(frames)) != EBUR128_SUCCESS)
        throw std::bad_alloc();
}

const int kOversampling = 8;
const int64_t kBlock = 1 << 16;  // frames oversampled at a time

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
    // The clamps keep the range inside the signal. The pointer steps two floats a frame.
    add(state, stereo_ + 2 * from, to - from);
    double loudness = -INFINITY;
    ebur128_loudness_global(state.get(), &loudness);
    return loudness;
}

void LoudnessMeter::truePeaks(const float* stereo, int64_t frames, std::vector<float>& peaks) {
    peaks.assign(static_cast<size_t>(std::max<int64_t>(frames, 0)), 0.0f);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // The ratio is all that matters: output point 8n + k lies k / 8 of a frame after frame n.
    soxr_error_t error = nullptr;
    const std::unique_ptr<soxr, void (*)(soxr_t)> oversampler(
        soxr_create(1, kOversampling, 2, &error, &io, &quality, nullptr), soxr_delete);
    if (!oversampler)
        throw std::bad_alloc();
    std::vector<float> out(static_cast<size_t>(2 * kOversampling * kBlock));
    int64_t fed = 0, point = 0;  // frames fed, oversampled points received
    // The loop runs until all 8 × frames points have arrived. The filter holds back samples, so
    // feeding the input ends before receiving the output does.
    while (point < kOversampling * frames) {
        const size_t take = static_cast<size_t>(std::min(kBlock, frames - fed));
        size_t used = 0, made = 0;
        // After the last frame, a null input flushes what the filter holds.
        if (soxr_process(oversampler.get(), take ? stereo + 2 * fed : nullptr, take, &used, out.data(),
                         static_cast<size_t>(kOversampling * kBlock), &made))
            throw std::bad_alloc();
        fed += static_cast<int64_t>(used);
        // Point p belongs to frame p / 8. Points 80 to 87, for example, all raise peaks[10].
        for (size_t i = 0; i < made && point < kOversampling * frames; ++i, ++point) {
            float& peak = peaks[static_cast<size_t>(point / kOversampling)];
            peak = std::max({peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
        }
        // Once the input is spent and a flush yields nothing, the loop stops even if fewer points
        // came, so it cannot spin forever.
        if (!take && !made)
            break;
    }
    for (int64_t n = 0; n < frames; ++n)  // the samples themselves, exactly
        peaks[n] = std::max({peaks[n], std::fabs(stereo[2 * n]), std::fabs(stereo[2 * n + 1])});
}

double LoudnessMeter::truePeakDb(const float* stereo, int64_t frames) {
    std::vector<float> peaks;
    truePeaks(stereo, frames, peaks);
    float peak = 0;
    for (float p : peaks)
        peak = std::max(peak, p);
    // The 1e-9 floor makes silence read -180 dB instead of taking the log of zero.
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}
