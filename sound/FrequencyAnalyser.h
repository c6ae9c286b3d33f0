#pragma once
// Magnitude spectra of a decoded sound as it is heard, through FFTW.
//
// Each call looks at a fixed stretch of the sound that ends at the given position (at least
// kWindow frames, about 46 ms at 44.1 kHz: long enough to hold a few periods of a bass note, so a
// held note reads steadily from one video frame to the next), Hamming-windowed, and folds the
// fine spectrum into the `count` values asked for. Value k covers the frequencies within half a
// value's width of k * rate / (2 * count), from 0 Hz up to just below the Nyquist frequency, so a
// value keeps its band whatever the stretch's length.
//
// Scale: a value is the root of the power in its band, so a sine of amplitude A (1.0 = full scale)
// whose frequency lies inside the band reads A there; one on the border of two bands shares its
// power between them (each reading A / sqrt 2). Broadband sound spreads over the values: white
// noise of RMS level s reads about s * sqrt(2 / count) in each. Silence reads 0.
//
// Work buffers are allocated for the largest stretch once; an FFT plan and its window are made the
// first time a stretch length is needed and kept, so repeated calls of the same size allocate
// nothing. Not thread-safe (FFTW's planner is not).
#include <fftw3.h>

#include <cstdint>
#include <map>
#include <vector>

#include "sound/PcmData.h"

class FrequencyAnalyser {
public:
    static constexpr int kMaxValues = 8192;
    // Frames in the stretch analysed for up to kWindow / 8 values; more values take 8 frames a
    // value, so that each value's band still spans four bins of the fine spectrum and holds the
    // whole peak of a sine inside it.
    static constexpr int kWindow = 2048;

    FrequencyAnalyser();
    ~FrequencyAnalyser();
    FrequencyAnalyser(const FrequencyAnalyser&) = delete;
    FrequencyAnalyser& operator=(const FrequencyAnalyser&) = delete;

    // `count` (1 .. kMaxValues) values of channel `channel` (0 left, 1 right) for the stretch that
    // ends just before `endFrame`, the frame being heard. Frames before the sound's start count as
    // silence; at or past its end nothing is heard any more and every value is 0. False, writing
    // nothing, for arguments out of range.
    bool analyse(const PcmData& pcm, uint64_t endFrame, int channel, int count, float* out);

    // The stretch's length in frames for `count` values.
    static int windowFor(int count);

private:
    struct Plan {
        fftwf_plan fft;
        std::vector<float> window;
        float gain;  // power to squared amplitude: 4 / (size * sum of the window's squares)
    };
    const Plan& planFor(int size);

    float* input_;
    fftwf_complex* output_;
    std::vector<double> below_;  // below_[j]: the power of the fine bins under j
    std::map<int, Plan> plans_;
};
