#pragma once
// A stereo room reverb of parallel damped combs into series all-passes (the classic Schroeder
// and Moorer design), the two sides with slightly different delays for width. Fed from the
// instruments' reverb sends; returns only the wet signal.
#include <cstddef>
#include <vector>

class Reverb {
public:
    // room 0..1 (decay), damp 0..1 (high-frequency loss in the tail).
    Reverb(double room, double damp, int rate);

    // Adds the reverb of in (frames of left and right) into outLeft and outRight.
    void process(const float* inLeft, const float* inRight, int frames, float* outLeft, float* outRight);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    float comb(Comb& c, float in);
    static float allPass(AllPass& a, float in);

    std::vector<Comb> combs_[2];
    std::vector<AllPass> allPasses_[2];
    float feedback_, damp_;
};
