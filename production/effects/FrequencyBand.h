#pragma once
// One band of the music's spectrum as the scene effects follow it: the level jumps to a new peak
// and otherwise falls by a fixed step per frame (not per millisecond), so a beat shows as a flash
// that fades over a few frames. A level may dip up to one step below zero for a frame (any sum,
// silence included, is a rise from there); what it drives treats that as dark.
class FrequencyBand {
public:
    // Sums bins first..last (inclusive) of `spectrum` times `multiplier` and applies the rule.
    void update(const float* spectrum, int first, int last, float multiplier, float decay);
    // The rule alone, for a sum already made.
    void update(float sum, float decay);

    float level = 0.0f;
    float previous = 0.0f;
};
