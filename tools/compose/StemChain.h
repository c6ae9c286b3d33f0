#pragma once
// One instrument's channel strip: a fixed high-pass, the section ramps of its low-pass and gain,
// ducking under the kick, its level and pan; then it goes into the mix and, by its reverb send,
// into the reverb. Settings come from the instrument: gain (dB), pan (-1..1), reverb (send 0..1),
// highpass (Hz), duck (0..1, how far it dips on every kick).
#include <cstdint>
#include <vector>

#include "tools/compose/Arranger.h"
#include "tools/compose/Composition.h"
#include "tools/compose/StateVariableFilter.h"

class StemChain {
public:
    StemChain(const Instrument& instrument, int index, const Arrangement& arrangement);

    // Processes the block of frames [blockStart, blockStart + frames) in place and adds it into
    // the mix and the reverb send.
    void process(int64_t blockStart, int frames, float* left, float* right, float* mixLeft, float* mixRight,
                 float* sendLeft, float* sendRight);

private:
    const TrackRamp* rampAt(int64_t frame);
    double duckAt(int64_t frame);

    int rate_;
    std::vector<TrackRamp> ramps_;
    size_t ramp_ = 0;
    std::vector<int64_t> kicks_;
    size_t kick_ = 0;
    double duck_, gainLeft_, gainRight_, send_;
    bool highPassOn_;
    StateVariableFilter highPass_[2], lowPass_[2];
    bool lowPassOn_ = false;
};
