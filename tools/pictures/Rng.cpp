/*
 * Deterministic pseudo-random numbers from a 64-bit state. next advances the state by a fixed step
 * and mixes it, and every other generator is built on next. hash seeds a throwaway Rng from a
 * position and seed, giving stateless per-pixel values.
 */
#include "tools/pictures/Rng.h"

#include <cmath>

uint64_t Rng::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits and divides by 2^24, so results lie in [0,1) and are exactly representable
// as a float.
float Rng::uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

int Rng::below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

float Rng::gauss() {
    // Box-Muller on two uniforms; the first is kept away from 0 for the logarithm.
    const float u = (static_cast<float>(next() >> 40) + 1.0f) / 16777217.0f;
    const float v = uniform();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.28318530718f * v);
}

float Rng::hash(uint32_t x, uint32_t y, uint32_t seed) {
    // x fills the high 32 bits and y the low 32, so distinct positions give distinct states before
    // the seed term is mixed in.
    Rng r((static_cast<uint64_t>(x) << 32 | y) ^ (static_cast<uint64_t>(seed) * 0xD1B54A32D192ED03ull));
    return r.uniform();
}
