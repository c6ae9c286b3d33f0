#pragma once
// The one playing channel: which sound, where, paused or not; renders it into the output's buffers
// and knows which position the listener hears at a given moment.
//
// The output calls render() from its own thread; everything else is called from the main thread.
// One mutex guards the state; render holds it for one buffer's copy.
//
// The music is the master: its samples go out unchanged (converted at a fixed ratio by the
// Resampler when the sound's rate is not the output's, its filter delay taken out), one after the
// other, whatever the pace or the jitter of the output; only a start, a resume or a seek starts a
// new stretch, on a whole sound frame. Positions are fractions of a sound frame, computed from the
// count of output frames since the stretch began, so that no rounding accumulates. The heard position is read off the output frame that the DeviceClock says is being
// heard; whoever keeps time (the demo's clock) follows it.
#include <chrono>
#include <cstdint>
#include <mutex>

#include "sound/DeviceClock.h"
#include "sound/PcmData.h"
#include "sound/Resampler.h"

class Mixer {
public:
    using Clock = DeviceClock::Clock;

    // Output format: interleaved 16-bit stereo at outputRate frames per second, in buffers of
    // bufferFrames as the output obtained them; `queued` as for DeviceClock::configure.
    void configure(int outputRate, int bufferFrames, bool queued);

    // Fills `frames` stereo frames (silence when nothing plays). Output thread.
    void render(int16_t* out, int frames, Clock::time_point now);

    // Plays `sound` (not owned; must outlive its play) from frame 0.
    void start(const PcmData* sound, bool paused, Clock::time_point now);
    void stop();
    // Stops when `sound` is the one playing (it is about to be freed).
    void forget(const PcmData* sound);
    void setPaused(bool paused, Clock::time_point now);
    // False (nothing changed) for a frame past the sound's end.
    bool setPosition(uint64_t frame, Clock::time_point now);

    // A sound is on the channel and its end has not been heard yet at `now`.
    bool isPlaying(Clock::time_point now) const;
    const PcmData* sound() const;  // the sound on the channel, null when none
    // The sound frame heard at `now`, fractional, and the sound it belongs to (null when none).
    const PcmData* heard(Clock::time_point now, double& frame) const;
    // The device starved this many times since configure (each time the music paused briefly).
    int underruns() const;

private:
    void changed();  // after a start, resume or seek: the next buffer begins a new stretch
    double heardLocked(Clock::time_point now) const;
    bool endHeardLocked(Clock::time_point now) const;

    mutable std::mutex mutex_;
    int outputRate_ = 44100;
    DeviceClock device_;
    uint64_t handed_ = 0;  // output frames rendered since configure
    int underruns_ = 0;

    const PcmData* sound_ = nullptr;
    bool paused_ = true;
    bool playing_ = false;  // false once the last frame has been rendered, or when stopped

    // The stretch: from sound position pos_, rendered from output frame stretchStart_ on.
    double pos_ = 0;
    bool stretchPending_ = true;  // not rendered yet
    uint64_t stretchStart_ = 0;
    uint64_t endAt_ = 0;  // output frame after the sound's last one, once rendered
    Resampler resampler_;  // the stretch's conversion, when the rates differ
};
