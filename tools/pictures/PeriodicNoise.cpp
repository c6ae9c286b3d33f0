/*
 * Gradient noise whose lattice indices wrap by the period before hashing, so at() repeats every
 * period cells. fractal samples octaves at doubling periods, so each octave still repeats within
 * the unit tile.
 */
#include "tools/pictures/PeriodicNoise.h"

#include <cmath>

#include "tools/pictures/Rng.h"

float PeriodicNoise::gradient(int ix, int iy, int period, float dx, float dy) const {
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    // Mixing the period into the seed gives every period its own gradients. The hash, scaled by
    // 2π, is the gradient's angle.
    const float angle = Rng::hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed + 7919u * period) *
                        6.28318530718f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

float PeriodicNoise::at(float x, float y, int period) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float dx = x - fx, dy = y - fy;
    // Quintic fade, 6t⁵ − 15t⁴ + 10t³.
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    const float u = fade(dx), v = fade(dy);
    const float a = gradient(ix, iy, period, dx, dy);
    const float b = gradient(ix + 1, iy, period, dx - 1.0f, dy);
    const float c = gradient(ix, iy + 1, period, dx, dy - 1.0f);
    const float d = gradient(ix + 1, iy + 1, period, dx - 1.0f, dy - 1.0f);
    const float top = a + (b - a) * u, bottom = c + (d - c) * u;
    // The √2 factor stretches the output towards -1..1.
    return (top + (bottom - top) * v) * 1.41421356f;
}

float PeriodicNoise::fractal(float u, float v, int period, int octaves, float gain) const {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o, period *= 2, amp *= gain) {
        sum += amp * at(u * period, v * period, period);
        norm += amp;
    }
    // Dividing by the sum of the amplitudes normalises the result. With gain 0.5 and 3 octaves,
    // norm is 1.75.
    return sum / norm;
}
