/*
 * Builds one instrument's strip from the arrangement, then processes blocks in order. Every 32
 * frames it looks up the current section ramp and sets gain and low-pass cut-off. Per frame it
 * applies high-pass, low-pass, kick ducking and the pan gains, writes the result back into the
 * stem and adds it into the mix and the reverb send. The ramp and kick cursors only move forward,
 * so blocks must come in rising frame order.
 */
#include "tools/compose/StemChain.h"

#include <algorithm>
#include <cmath>

namespace {
const int kControlFrames = 32;  // ramps and filters are updated this often
}

StemChain::StemChain(const Instrument& in, int index, const Arrangement& a)
    : rate_(a.rate),
      duck_(in.get("duck", 0)),
      send_(in.get("reverb", 0)),
      highPassOn_(in.get("highpass", 0) > 0) {
    // Only this instrument's ramps are kept, but kick times come from every note marked kick,
    // whichever instrument plays it.
    for (const TrackRamp& r : a.ramps)
        if (r.instrument == index)
            ramps_.push_back(r);
    for (const NoteEvent& n : a.notes)
        if (n.kick)
            kicks_.push_back(n.start);
    const double gain = std::pow(10.0, in.get("gain", 0) / 20.0);
    // Constant-power pan: pan 0 gives angle pi/4 and cos = sin = 0.7071, which the sqrt 2 turns
    // into unity on both sides; pan -1 gives left 1.414 and right 0.
    const double angle = (std::clamp(in.get("pan", 0), -1.0, 1.0) + 1) * M_PI / 4;
    gainLeft_ = gain * std::cos(angle) * M_SQRT2;
    gainRight_ = gain * std::sin(angle) * M_SQRT2;
    for (auto& f : highPass_)
        f.set(StateVariableFilter::Highpass, in.get("highpass", 20), 0.7071, rate_);
}

const TrackRamp* StemChain::rampAt(int64_t frame) {
    // Ramps ending at or before the frame are skipped for good, since the cursor never moves back.
    while (ramp_ < ramps_.size() && ramps_[ramp_].end <= frame)
        ++ramp_;
    if (ramp_ < ramps_.size() && ramps_[ramp_].start <= frame)
        return &ramps_[ramp_];
    return nullptr;
}

double StemChain::duckAt(int64_t frame) {
    while (kick_ + 1 < kicks_.size() && kicks_[kick_ + 1] <= frame)
        ++kick_;
    if (kicks_.empty() || kicks_[kick_] > frame)
        return 1.0;
    const double t = static_cast<double>(frame - kicks_[kick_]) / rate_;
    // The dip rises linearly over 4 ms, then decays with a 0.1 s time constant: with duck 0.5, 104
    // ms after a kick the gain is 1 - 0.5 * 0.368 = 0.82.
    const double dip = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.1);
    return 1.0 - duck_ * dip;
}

void StemChain::process(int64_t blockStart, int frames, float* left, float* right, float* mixLeft, float* mixRight,
                        float* sendLeft, float* sendRight) {
    for (int i0 = 0; i0 < frames; i0 += kControlFrames) {
        const int i1 = std::min(frames, i0 + kControlFrames);
        const TrackRamp* ramp = rampAt(blockStart + i0);
        double gain = 1;
        lowPassOn_ = ramp && ramp->lowpassFrom > 0;
        if (ramp) {
            // The ramp is sampled at the start of each 32-frame step; gain moves linearly in dB
            // and the cut-off geometrically, so halfway through a 200 to 2000 Hz ramp it is 200 *
            // sqrt(10), about 632 Hz.
            const double x = static_cast<double>(blockStart + i0 - ramp->start) / (ramp->end - ramp->start);
            gain = std::pow(10.0, (ramp->fadeFrom + (ramp->fadeTo - ramp->fadeFrom) * x) / 20.0);
            if (lowPassOn_) {
                const double cutoff = ramp->lowpassFrom * std::pow(ramp->lowpassTo / ramp->lowpassFrom, x);
                for (auto& f : lowPass_)
                    f.set(StateVariableFilter::Lowpass, cutoff, 0.7071, rate_);
            }
        }
        for (int i = i0; i < i1; ++i) {
            float l = left[i], r = right[i];
            if (highPassOn_) {
                l = highPass_[0].process(l);
                r = highPass_[1].process(r);
            }
            if (lowPassOn_) {
                l = lowPass_[0].process(l);
                r = lowPass_[1].process(r);
            }
            const double g = gain * (duck_ > 0 ? duckAt(blockStart + i) : 1.0);
            left[i] = static_cast<float>(l * g * gainLeft_);
            right[i] = static_cast<float>(r * g * gainRight_);
            mixLeft[i] += left[i];
            mixRight[i] += right[i];
            // The send is taken after gain, pan and ducking.
            sendLeft[i] += static_cast<float>(left[i] * send_);
            sendRight[i] += static_cast<float>(right[i] * send_);
        }
    }
}
