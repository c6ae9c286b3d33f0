#pragma once
// Gradient noise on a lattice that repeats after a whole number of cells, so pictures made of it
// tile without seams; fractal sums of octaves whose periods double with the frequency.
#include <cstdint>

class PeriodicNoise {
public:
    explicit PeriodicNoise(uint32_t seed) : seed(seed) {}

    // Noise in about -1..1 at (x, y) in cell units, repeating every `period` cells.
    float at(float x, float y, int period) const;
    // Sum of `octaves` octaves from `period` cells upwards, each half as strong as the last,
    // normalised to about -1..1. (u, v) in 0..1 covers the repeating tile once.
    float fractal(float u, float v, int period, int octaves, float gain = 0.5f) const;

private:
    float gradient(int ix, int iy, int period, float dx, float dy) const;

    uint32_t seed;
};
