#pragma once
// A decoded sound: 16-bit samples, interleaved stereo (left, right), at the sound's own rate.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PcmData {
    int rate = 0;                  // frames per second
    std::vector<int16_t> samples;  // 2 per frame

    size_t frames() const { return samples.size() / 2; }
    // Whole milliseconds, rounded down.
    unsigned int lengthMs() const { return rate ? static_cast<unsigned int>(frames() * 1000 / rate) : 0; }
};
