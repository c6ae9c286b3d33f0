/*
 * Holds a band level that jumps up to a larger sum and otherwise sinks by decay on each update.
 */
#include "production/effects/SpectrumBand.h"

void SpectrumBand::update(const float* spectrum, int first, int last, float multiplier, float decay) {
    float sum = 0.0f;
    for (int i = first; i <= last; ++i)
        sum += spectrum[i];
    update(sum * multiplier, decay);
}

void SpectrumBand::update(float sum, float decay) {
    // With level 1, sum 0.5 and decay 0.1, the level falls to 0.9.
    if (sum > previous)
        level = sum;
    else if (level > 0.0f)
        level -= decay;
    previous = level;
}
