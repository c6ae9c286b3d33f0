#pragma once
// Loudness of a stereo signal as broadcast meters measure it, by libebur128: integrated loudness
// (K-weighted mean square over 400 ms blocks in 100 ms steps, gated at -70 LUFS and 10 LU below
// the ungated mean), loudness range (the spread of 3 s short-term loudness), and true peak (the
// largest value of the signal oversampled four times).
#include <cstdint>
#include <vector>

class LoudnessMeter {
public:
    // Measures interleaved stereo: `frames` frames. The samples must outlive the meter.
    LoudnessMeter(const float* stereo, int64_t frames, int rate);

    // Integrated loudness of frames [from, to), measured on their own; -inf when no 400 ms block
    // of it is above the absolute gate.
    double integrated(int64_t from, int64_t to) const;
    double integrated() const { return integrated_; }
    double range() const { return range_; }  // LU

    // Per frame n, at least the largest true peak of either channel between frames n and n + 1:
    // the meter reports peaks per chunk of a few frames, each given to every frame it may cover.
    static void truePeaks(const float* stereo, int64_t frames, int rate, std::vector<float>& peaks);
    static double truePeakDb(const float* stereo, int64_t frames, int rate);

private:
    const float* stereo_;
    int64_t frames_;
    int rate_;
    double integrated_;
    double range_;
};
