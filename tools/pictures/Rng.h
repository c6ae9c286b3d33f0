#pragma once
// The tool's own pseudo-random numbers (SplitMix64): the same seed gives the same pictures on
// every machine and every run, independent of the C++ library's distributions.
#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}

    uint64_t next();
    float uniform();                  // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    int below(int n);                 // 0 .. n-1
    float gauss();                    // mean 0, deviation 1

    // A value in [0, 1) from a position and a seed, without state: for per-pixel grain.
    static float hash(uint32_t x, uint32_t y, uint32_t seed);

private:
    uint64_t state;
};
