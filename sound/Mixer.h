#pragma once
// The one playing channel: which sound, where, paused or not; renders it into the output's buffers
// and knows which position the listener hears at a given moment.
//
// The output calls render() from its own thread; everything else is called from the main thread.
// One mutex guards the state; render holds it for one buffer's copy.
//
// Heard position: each rendered buffer is remembered with the moment it starts being heard (render
// time plus the output's latency), so the position at time t is read off the buffer playing then.
// Following the clock: after a start, resume or seek at time T from position P, the sample heard at
// time t should be P + (t - T) * rate. The first buffer after such a change starts exactly there;
// later buffers play slightly faster or slower whenever the output drifts, on average over a few
// buffers, more than a few milliseconds off that line, so music and real time stay together on
// outputs whose pace is off while the output thread's wake-up jitter leaves the samples alone;
// after a stall of the output the music jumps back onto the line.
#include <chrono>
#include <cstdint>
#include <mutex>

#include "sound/PcmData.h"

class Mixer {
public:
    using Clock = std::chrono::steady_clock;

    // Output format: interleaved 16-bit stereo at outputRate frames per second.
    void configure(int outputRate, Clock::duration latency, bool followClock);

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

    bool isPlaying() const;
    const PcmData* sound() const;  // the sound on the channel, null when none
    // The sound frame heard at `now` and the sound it belongs to (null when none).
    const PcmData* heard(Clock::time_point now, uint64_t& frame) const;

private:
    static const int kHistory = 4;
    static const int64_t kOne = 65536;  // positions are in 1/65536 of a sound frame

    struct Rendered {
        Clock::time_point heardAt;
        int64_t start = 0;     // position of the first frame
        int64_t step = 0;      // per output frame; 0 when the buffer was silent
        int frames = 0;
        uint64_t generation = 0;
    };

    void changed(Clock::time_point now);  // after a start, resume or seek
    static int64_t wholeFrame(int64_t pos);  // rounded to a whole sound frame, not below 0
    int64_t target(Clock::time_point heardAt) const;
    int64_t stepFor(int64_t start, int frames, Clock::time_point heardAt);  // may move pos_ onto the line
    int64_t heardLocked(Clock::time_point now) const;

    mutable std::mutex mutex_;
    int outputRate_ = 44100;
    Clock::duration latency_{};
    bool follow_ = false;

    const PcmData* sound_ = nullptr;
    int64_t pos_ = 0;
    int64_t baseStep_ = kOne;
    bool paused_ = true;
    bool playing_ = false;

    uint64_t generation_ = 0;     // bumped by every start, resume and seek
    int64_t anchorPos_ = 0;       // where the last change started playing ...
    Clock::time_point anchorAt_;  // ... and when
    bool jumpPending_ = false;    // the next buffer starts on the clock's line
    bool correcting_ = false;
    int64_t meanErr_ = 0;  // distance from the line, averaged over the last few buffers

    Rendered history_[kHistory];
    int newest_ = -1;
};
