#pragma once
// Magnitude spectra of a decoded sound around a position, through FFTW. Work buffers are
// allocated once; an FFT plan is made the first time a size is asked for and kept, so repeated
// calls of the same size allocate nothing. Not thread-safe (FFTW's planner is not).
#include <fftw3.h>

#include <cstdint>
#include <map>

#include "sound/PcmData.h"

class FrequencyAnalyser {
public:
    static constexpr int kMaxValues = 8192;

    FrequencyAnalyser();
    ~FrequencyAnalyser();
    FrequencyAnalyser(const FrequencyAnalyser&) = delete;
    FrequencyAnalyser& operator=(const FrequencyAnalyser&) = delete;

    // `count` (1 .. kMaxValues) magnitudes, 0 Hz up to Nyquist, of channel `channel` (0 left,
    // 1 right) over the 2 * count frames that end just before `endFrame`, Hamming-windowed and
    // scaled so a full-scale sine reads about 1.0 in its bin. Frames outside the sound count as
    // silence. False, writing nothing, for arguments out of range.
    bool analyse(const PcmData& pcm, uint64_t endFrame, int channel, int count, float* out);

private:
    fftwf_plan planFor(int size);

    float* input_;
    fftwf_complex* output_;
    float* window_;
    int windowSize_ = 0;
    float windowGain_ = 0;  // 2 / (sum of the window)
    std::map<int, fftwf_plan> plans_;
};
