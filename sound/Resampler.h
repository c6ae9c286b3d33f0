#pragma once
// Converts a sound, from a given frame on, to the output's rate at a fixed ratio: interleaved
// 16-bit stereo in and out, through libsoxr at its high quality (20-bit precision: what it adds
// stays under the 16-bit output's own rounding noise).
//
// Output frame k of a start is the sound at frame from + k * soundRate / outputRate, to the frame:
// the library takes out its own filter delay, and the filter is started on the music before
// `from` (silence before the sound's start), fed for a whole number of output frames that are
// dropped. So after a seek the output goes on as if playback had run from the start (but for the
// rounding of the last bit), and how the output is cut into reads never changes a sample.
#include <cstdint>
#include <vector>

#include "sound/PcmData.h"

struct soxr;

class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Starts converting `sound` (not owned; must outlive the reads) from frame `from` for an
    // output at `outputRate`.
    void start(const PcmData& sound, uint64_t from, int outputRate);
    // Writes the next `frames` output frames; fewer (the count written) once the sound's end has
    // gone out (none when the library refused the rates, or was out of memory).
    int read(int16_t* out, int frames);

private:
    soxr* soxr_ = nullptr;
    int inputRate_ = 0;
    int outputRate_ = 0;
    const PcmData* sound_ = nullptr;
    std::vector<int16_t> lead_;  // the frames before `from` that start the filter
    size_t leadFed_ = 0;         // frames of lead_ fed
    uint64_t next_ = 0;          // the next sound frame to feed
    uint64_t skip_ = 0;          // output frames of the lead still to drop
    bool flushing_ = false;      // the sound's end has been fed
};
