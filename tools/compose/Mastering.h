#pragma once
// The master bus: brings the mix to its loudness target, glues it with a gentle compressor, and
// holds its true peak under the ceiling with a look-ahead limiter; the gain before the limiter is
// corrected until the limited result meets the target. Finally the last seconds fade out.
#include <cstdint>
#include <vector>

#include "tools/compose/Composition.h"

class Mastering {
public:
    struct Result {
        double loudness = 0;  // integrated, LUFS
        double truePeak = 0;  // dBTP
        double gain = 0;      // dB applied before the limiter
    };

    Mastering() = delete;
    // `stereo` is interleaved; `fadeOut` is false for excerpts that do not reach the song's end.
    static Result master(std::vector<float>& stereo, int rate, const SongSettings& song, bool fadeOut);

    static void compress(std::vector<float>& stereo, int rate, double thresholdDb, double ratio);
    static void limit(std::vector<float>& stereo, int rate, double ceilingDb);
};
