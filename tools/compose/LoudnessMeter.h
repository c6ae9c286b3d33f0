#pragma once
// Loudness of a stereo signal as broadcast meters measure it: K-weighted mean square over 400 ms
// blocks in 100 ms steps, gated at -70 LUFS and 10 LU below the ungated mean (integrated
// loudness); the spread of 3 s short-term loudness (loudness range); and the true peak, the
// largest value of the signal oversampled four times.
#include <cstdint>
#include <vector>

class LoudnessMeter {
public:
    // Measures interleaved stereo: `frames` frames.
    LoudnessMeter(const float* stereo, int64_t frames, int rate);

    // Integrated loudness of the 400 ms blocks that lie inside [from, to) (frames); -inf when
    // there are none above the absolute gate.
    double integrated(int64_t from, int64_t to) const;
    double integrated() const { return integrated(0, frames_); }
    double range() const;  // LU

    // Per frame n, the largest magnitude of either channel between frames n and n + 1,
    // interpolated to four points a frame.
    static void truePeaks(const float* stereo, int64_t frames, std::vector<float>& peaks);
    static double truePeakDb(const float* stereo, int64_t frames);

private:
    int64_t frames_;
    int step_;                    // frames in 100 ms
    std::vector<double> steps_;  // K-weighted sum of squares (both channels) per 100 ms step
};
