#pragma once
// Voices of our own for what the sound font does poorly: a detuned saw stack ("saw"), a clean sub
// bass ("sub") and filtered noise for hats, risers, sweeps and wind ("noise"). A voice plays one
// note from its start frame, adds itself into stereo buffers block by block, and is finished once
// its release has died away. Everything is computed from the note alone (noise included), so the
// same note always sounds the same.
#include <cstdint>
#include <memory>

#include "tools/compose/Arranger.h"
#include "tools/compose/Composition.h"

class SynthVoice {
public:
    virtual ~SynthVoice() = default;

    static std::unique_ptr<SynthVoice> create(const Instrument& instrument, const NoteEvent& note, int rate);

    // Adds frames [blockStart, blockStart + frames) of this voice into left and right.
    void render(int64_t blockStart, int frames, float* left, float* right);
    bool finished(int64_t frame) const { return frame >= end_; }

protected:
    SynthVoice(const Instrument& instrument, const NoteEvent& note, int rate);
    // One frame, t seconds after the note's start; env is the amplitude envelope.
    virtual void frame(double t, double env, float& left, float& right) = 0;
    double envelope(int64_t frame) const;

    const NoteEvent note_;
    const int rate_;
    double attack_, decay_, sustain_, release_;
    double gain_;
    int64_t end_ = 0;  // the last frame of the release
};
