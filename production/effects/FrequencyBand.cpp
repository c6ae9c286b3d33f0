/*
 * With decay 0.1 and level 0.5, a sum of 0.3 gives 0.4 and a sum of 0.6 gives 0.6.
 */
#include "production/effects/FrequencyBand.h"

void FrequencyBand::update(const float* spectrum, int first, int last, float multiplier, float decay) {
    float sum = 0.0f;
    for (int i = first; i <= last; ++i)
        sum += spectrum[i];
    update(sum * multiplier, decay);
}

void FrequencyBand::update(float sum, float decay) {
    if (sum > previous)
        level = sum;
    else if (level > 0.0f)
        level -= decay;
    previous = level;
}
