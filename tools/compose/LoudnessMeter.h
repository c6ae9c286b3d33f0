#pragma once
// Loudness of a stereo signal as broadcast meters measure it: by libebur128, integrated loudness
// (K-weighted mean square over 400 ms blocks in 100 ms steps, gated at -70 LUFS and 10 LU below
// the ungated mean) and loudness range (the spread of 3 s short-term loudness); and the true peak,
// the largest value of the signal oversampled eight times by libsoxr. (libebur128's own four-times
// oversampling reads the soundtrack's peaks up to 0.4 dB off, either way; four points a frame
// alone miss up to 0.1 dB between them.)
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

    // Per frame n, the largest magnitude of either channel at the eight oversampled points from
    // frame n on (frame n itself the first).
    static void truePeaks(const float* stereo, int64_t frames, std::vector<float>& peaks);
    static double truePeakDb(const float* stereo, int64_t frames);

private:
    const float* stereo_;
    int64_t frames_;
    int rate_;
    double integrated_;
    double range_;
};
