/*
 * Three built-in voice engines share one base. create picks the subclass by the instrument's
 * engine; the base constructor fixes the envelope settings, the velocity gain and the end frame.
 * render walks the frames a block shares with the note and asks the subclass's frame for one
 * stereo sample, scaled by envelope times velocity gain. Subclasses advance their phases, filters
 * and noise state once per call, so frames must be rendered in order.
 */
#include "tools/compose/SynthVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/compose/StateVariableFilter.h"

namespace {

// Equal temperament from key 69 = 440 Hz: key 57 gives 220 Hz.
double keyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// A saw with its discontinuity smoothed (polyBLEP), so high notes do not alias audibly.
double blepSaw(double phase, double dt) {
    // phase is in [0, 1) and dt is the phase step per sample; only samples within one step of the
    // wrap get the polynomial correction.
    double v = 2 * phase - 1;
    if (phase < dt) {
        double x = phase / dt;
        v -= x + x - x * x - 1;
    } else if (phase > 1 - dt) {
        double x = (phase - 1) / dt;
        v -= x * x + x + x + 1;
    }
    return v;
}

class SawVoice : public SynthVoice {
public:
    SawVoice(const Instrument& in, const NoteEvent& n, int rate) : SynthVoice(in, n, rate) {
        const int count = std::clamp(static_cast<int>(in.get("voices", 7)), 1, 16);
        const double detune = in.get("detune", 0.2);  // semitones between the outermost saws
        const double width = in.get("width", 0.8);
        for (int i = 0; i < count; ++i) {
            // With 3 saws the spreads are -1, 0 and 1; with width 0.8 they pan to -0.8, 0 and 0.8.
            const double spread = count == 1 ? 0 : 2.0 * i / (count - 1) - 1;  // -1 .. 1
            Osc o;
            o.dt = keyHz(n.key + spread * detune / 2) / rate;
            o.phase = std::fmod(0.618034 * (i + 1), 1.0);  // fixed, spread start phases
            o.pan = spread * width;
            oscs_.push_back(o);
        }
        // The sum of the saws is scaled by 1/sqrt(count): 4 saws give 0.5.
        norm_ = 1.0 / std::sqrt(static_cast<double>(count));
        cutoff_ = in.get("cutoff", 6000);
        envCutoff_ = in.get("cutoff-env", 0);
        q_ = in.get("resonance", 0.8);
    }

protected:
    void frame(double t, double env, float& left, float& right) override {
        double l = 0, r = 0;
        for (Osc& o : oscs_) {
            double v = blepSaw(o.phase, o.dt);
            o.phase += o.dt;
            if (o.phase >= 1)
                o.phase -= 1;
            // Each saw weights left by 1 - pan and right by 1 + pan; the 0.5 below halves those
            // 0..2 weights.
            l += v * (1 - o.pan);
            r += v * (1 + o.pan);
        }
        // Filter coefficients are recomputed every 16 frames, starting on the first frame; the
        // added cut-off falls to 37% of cutoff-env after 0.15 s.
        if (counter_++ % 16 == 0) {
            double cutoff = cutoff_ + envCutoff_ * std::exp(-t / 0.15);
            lp_[0].set(StateVariableFilter::Lowpass, cutoff, q_, rate_);
            lp_[1].set(StateVariableFilter::Lowpass, cutoff, q_, rate_);
        }
        left += static_cast<float>(lp_[0].process(static_cast<float>(l * norm_ * 0.5)) * env);
        right += static_cast<float>(lp_[1].process(static_cast<float>(r * norm_ * 0.5)) * env);
    }

private:
    struct Osc {
        double phase = 0, dt = 0, pan = 0;
    };
    std::vector<Osc> oscs_;
    double norm_ = 1, cutoff_ = 6000, envCutoff_ = 0, q_ = 0.8;
    StateVariableFilter lp_[2];
    unsigned counter_ = 0;
};

class SubVoice : public SynthVoice {
public:
    SubVoice(const Instrument& in, const NoteEvent& n, int rate)
        : SynthVoice(in, n, rate), dt_(keyHz(n.key) / rate), drive_(in.get("drive", 1.5)) {}

protected:
    void frame(double, double env, float& left, float& right) override {
        // Dividing by tanh(drive) keeps the peak at 1: at phase 0.25 sin is 1 and the ratio is
        // exactly 1.
        double v = std::tanh(drive_ * std::sin(2 * M_PI * phase_)) / std::tanh(drive_);
        phase_ += dt_;
        if (phase_ >= 1)
            phase_ -= 1;
        left += static_cast<float>(v * env);
        right += static_cast<float>(v * env);
    }

private:
    double phase_ = 0, dt_, drive_;
};

class NoiseVoice : public SynthVoice {
public:
    NoiseVoice(const Instrument& in, const NoteEvent& n, int rate) : SynthVoice(in, n, rate) {
        // Any filter name other than highpass or bandpass gives a low-pass.
        kind_ = in.filter == "highpass" ? StateVariableFilter::Highpass
              : in.filter == "bandpass" ? StateVariableFilter::Bandpass : StateVariableFilter::Lowpass;
        shape_ = in.shape;
        from_ = in.get("from", 2000);
        to_ = in.get("to", from_);
        q_ = in.get("resonance", 0.7);
        hitDecay_ = in.get("decay", 0.05);
        length_ = static_cast<double>(n.length) / rate;
        // The seeds depend only on the note's start frame and key, so a rerun repeats the same
        // noise.
        seed_[0] = 0x9e3779b9u ^ static_cast<uint32_t>(n.start * 2654435761u) ^ static_cast<uint32_t>(n.key);
        seed_[1] = seed_[0] * 747796405u + 2891336453u;
        // xorshift stays at zero forever from a zero state, so a zero seed is set to 1.
        for (uint32_t& s : seed_)
            if (!s)
                s = 1;
    }

protected:
    void frame(double t, double env, float& left, float& right) override {
        // x is the fraction of the note's length, clamped, so the sweep and the shape hold their
        // end values during the release.
        const double x = std::clamp(t / length_, 0.0, 1.0);
        if (counter_++ % 16 == 0) {
            // Geometric sweep: from 2000 to 8000 Hz passes 4000 Hz halfway.
            double cutoff = from_ * std::pow(to_ / from_, x);
            f_[0].set(kind_, cutoff, q_, rate_);
            f_[1].set(kind_, cutoff, q_, rate_);
        }
        double shape = 1;
        // hit decays from the onset, rise and fall are squared ramps, and any other shape is a
        // half-sine window over the note.
        if (shape_ == "hit")
            shape = std::exp(-t / hitDecay_);
        else if (shape_ == "rise")
            shape = x * x;
        else if (shape_ == "fall")
            shape = (1 - x) * (1 - x);
        else
            shape = std::sin(M_PI * x);
        left += f_[0].process(white(0)) * static_cast<float>(shape * env);
        right += f_[1].process(white(1)) * static_cast<float>(shape * env);
    }

private:
    float white(int c) {  // xorshift32, -1 .. 1
        uint32_t& s = seed_[c];
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state to [-1, 1): 0 would give -1 and 2^31 gives 0.
        return static_cast<float>(s / 2147483648.0 - 1.0);
    }
    StateVariableFilter::Kind kind_;
    std::string shape_;
    double from_, to_, q_, hitDecay_, length_;
    uint32_t seed_[2];
    StateVariableFilter f_[2];
    unsigned counter_ = 0;
};

}  // namespace

SynthVoice::SynthVoice(const Instrument& in, const NoteEvent& note, int rate)
    : note_(note),
      rate_(rate),
      attack_(std::max(0.0005, in.get("attack", 0.005))),
      decay_(std::max(0.001, in.get("decay", 0.2))),
      sustain_(in.get("sustain", 1.0)),
      release_(std::max(0.001, in.get("release", 0.1))),
      gain_(note.velocity / 127.0) {
    // The voice lasts seven release time constants past the note's end, where the tail is below
    // 0.001; release 0.1 s at 44100 Hz adds 30870 frames.
    end_ = note.start + note.length + static_cast<int64_t>(release_ * 7 * rate);
}

std::unique_ptr<SynthVoice> SynthVoice::create(const Instrument& in, const NoteEvent& note, int rate) {
    switch (in.engine) {
    case Instrument::Saw: return std::unique_ptr<SynthVoice>(new SawVoice(in, note, rate));
    case Instrument::Sub: return std::unique_ptr<SynthVoice>(new SubVoice(in, note, rate));
    case Instrument::Noise: return std::unique_ptr<SynthVoice>(new NoiseVoice(in, note, rate));
    // Other engines give nullptr, so callers must check.
    default: return nullptr;
    }
}

double SynthVoice::envelope(int64_t frame) const {
    auto held = [this](double t) {
        // Linear attack to 1, then exponential decay toward sustain: attack 0.005, decay 0.2 and
        // sustain 0.5 give 0.5 + 0.5 * 0.368 = 0.68 at t = 0.205 s.
        if (t < attack_)
            return t / attack_;
        return sustain_ + (1 - sustain_) * std::exp(-(t - attack_) / decay_);
    };
    const double t = static_cast<double>(frame - note_.start) / rate_;
    const double off = static_cast<double>(note_.length) / rate_;
    if (t < off)
        return held(t);
    // The release starts from the held level reached at note-off, so the envelope has no jump
    // there.
    return held(off) * std::exp(-(t - off) / release_);
}

void SynthVoice::render(int64_t blockStart, int frames, float* left, float* right) {
    // Only the frames of this block between the note's start and end_ are touched; a block wholly
    // outside them gives an empty loop.
    const int64_t from = std::max(blockStart, note_.start), to = std::min(blockStart + frames, end_);
    for (int64_t f = from; f < to; ++f) {
        float l = 0, r = 0;
        frame(static_cast<double>(f - note_.start) / rate_, envelope(f) * gain_, l, r);
        left[f - blockStart] += l;
        right[f - blockStart] += r;
    }
}
