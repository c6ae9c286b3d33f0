/*
 * For each side, runs eight combs in parallel on a mono mix of the sends, then four all-passes in
 * series. The constructor sizes every delay line to the sample rate and lengthens the right side's
 * lines by kStereoSpread frames.
 */
#include "tools/compose/Reverb.h"

namespace {
const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};  // frames at 44.1 kHz
const int kAllPasses[4] = {556, 441, 341, 225};
const int kStereoSpread = 23;
const float kInputGain = 0.015f;
}  // namespace

Reverb::Reverb(double room, double damp, int rate)
    : feedback_(static_cast<float>(0.7 + 0.28 * room)), damp_(static_cast<float>(damp * 0.4)) {
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int n : kCombs) {
            Comb c;
            // At 48 kHz, 1116 frames become 1214 on the left and 1239 on the right.
            c.buffer.assign(static_cast<size_t>((n + side * kStereoSpread) * scale), 0.0f);
            combs_[side].push_back(c);
        }
        for (int n : kAllPasses) {
            AllPass a;
            a.buffer.assign(static_cast<size_t>((n + side * kStereoSpread) * scale), 0.0f);
            allPasses_[side].push_back(a);
        }
    }
}

float Reverb::comb(Comb& c, float in) {
    float out = c.buffer[c.pos];
    // A one-pole low-pass in the feedback path: the larger damp_ is, the faster the highs fade in
    // the tail.
    c.store = out * (1 - damp_) + c.store * damp_;
    c.buffer[c.pos] = in + c.store * feedback_;
    if (++c.pos == c.buffer.size())
        c.pos = 0;
    return out;
}

float Reverb::allPass(AllPass& a, float in) {
    float delayed = a.buffer[a.pos];
    a.buffer[a.pos] = in + delayed * 0.5f;
    if (++a.pos == a.buffer.size())
        a.pos = 0;
    // The all-pass uses a fixed feedback of 0.5 and outputs the delayed value minus the input.
    return delayed - in;
}

void Reverb::process(const float* inLeft, const float* inRight, int frames, float* outLeft, float* outRight) {
    for (int i = 0; i < frames; ++i) {
        // Both sides take the same mono input, scaled down because eight comb outputs are summed.
        const float in = (inLeft[i] + inRight[i]) * kInputGain;
        float* out[2] = {outLeft, outRight};
        for (int side = 0; side < 2; ++side) {
            float acc = 0;
            for (Comb& c : combs_[side])
                acc += comb(c, in);
            for (AllPass& a : allPasses_[side])
                acc = allPass(a, acc);
            out[side][i] += acc;
        }
    }
}
