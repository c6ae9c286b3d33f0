/*
 * Turns the stretch of a decoded sound that ends at a given frame into banded magnitudes.
 * analyse() picks the stretch length from the value count and gets a cached FFTW plan with its
 * Hamming window and gain from planFor(). It then fills the shared input buffer, runs the
 * transform into the shared output buffer and folds the bin powers into bands through running sums
 * in below_. All three buffers are sized once for the longest stretch, so every plan, whatever its
 * size, works on the same memory.
 */
#include "sound/FrequencyAnalyser.h"

#include <algorithm>
#include <cmath>

// Sized for kMaxValues: windowFor(8192) = 65536 frames, so every smaller stretch fits; below_ gets
// one more slot than the 32769 bins for the leading zero of its running sum.
FrequencyAnalyser::FrequencyAnalyser()
    : input_(fftwf_alloc_real(windowFor(kMaxValues))),
      output_(fftwf_alloc_complex(windowFor(kMaxValues) / 2 + 1)),
      below_(windowFor(kMaxValues) / 2 + 2) {}

FrequencyAnalyser::~FrequencyAnalyser() {
    for (auto& p : plans_)
        fftwf_destroy_plan(p.second.fft);
    fftwf_free(input_);
    fftwf_free(output_);
}

// Example: 100 values take max(2048, 800) = 2048 frames; 1000 values take 8000.
int FrequencyAnalyser::windowFor(int count) { return std::max(kWindow, 8 * count); }

const FrequencyAnalyser::Plan& FrequencyAnalyser::planFor(int size) {
    auto it = plans_.find(size);
    if (it != plans_.end())
        return it->second;
    Plan& plan = plans_[size];
    // FFTW_ESTIMATE plans at once and leaves the buffers alone.
    plan.fft = fftwf_plan_dft_r2c_1d(size, input_, output_, FFTW_ESTIMATE);
    plan.window.resize(size);
    double squares = 0;
    for (int i = 0; i < size; ++i) {
        plan.window[i] = static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * i / (size - 1)));
        squares += double(plan.window[i]) * plan.window[i];
    }
    plan.gain = static_cast<float>(4.0 / (size * squares));
    return plan;
}

bool FrequencyAnalyser::analyse(const PcmData& pcm, uint64_t endFrame, int channel, int count, float* out) {
    if (!out || count < 1 || count > kMaxValues || channel < 0 || channel > 1)
        return false;
    // Nothing more is heard here, so all values are zero and no transform runs.
    if (endFrame >= pcm.frames()) {
        std::fill(out, out + count, 0.0f);
        return true;
    }
    const int size = windowFor(count);
    const Plan& plan = planFor(size);
    const int64_t first = static_cast<int64_t>(endFrame) - size;
    for (int i = 0; i < size; ++i) {
        const int64_t f = first + i;
        // Frames before the sound's start (f < 0) read as zero; samples are scaled to -1 .. 1 by
        // 32768 before windowing.
        input_[i] = f >= 0 ? pcm.samples[2 * f + channel] / 32768.0f * plan.window[i] : 0.0f;
    }
    fftwf_execute(plan.fft);

    // The fine bins' power summed from 0 Hz up to any point between them, bin j spreading evenly
    // over j - 0.5 .. j + 0.5; a value's band then takes its share of the bins on its borders.
    const int bins = size / 2 + 1;
    below_[0] = 0;
    for (int j = 0; j < bins; ++j)
        below_[j + 1] = below_[j] + double(output_[j][0]) * output_[j][0] + double(output_[j][1]) * output_[j][1];
    // Shifting by half a bin makes below_ a linear interpolation of the running sum, so a band
    // border inside a bin takes only its share of that bin; past the last bin the total is
    // returned.
    auto powerUpTo = [&](double bin) {
        const double x = bin + 0.5;
        const int j = static_cast<int>(x);
        return j >= bins ? below_[bins] : below_[j] + (x - j) * (below_[j + 1] - below_[j]);
    };
    // Band k ends at (k + 0.5) * binsPerValue; e.g. size 2048 and 4 values give 256 bins a value,
    // so band 0 ends at bin 128 and band 1 runs from 128 to 384.
    const double binsPerValue = double(size) / (2.0 * count);
    double lower = 0;
    for (int k = 0; k < count; ++k) {
        const double upper = powerUpTo((k + 0.5) * binsPerValue);
        // The difference is clamped at zero before the root, and each band starts where the last
        // one ended.
        out[k] = static_cast<float>(std::sqrt(std::max(0.0, upper - lower) * plan.gain));
        lower = upper;
    }
    return true;
}
