#pragma once
// Which output frame the listener hears at a given moment, estimated from the moments the output
// asks for frames. Those moments jitter with the output thread's wake-ups and come in bursts when
// a sound server pulls a period of its own as several buffers, while the device plays at an even
// pace: so the estimate is a straight line fitted through the last few seconds of bursts, and the
// device is taken to hold one burst queued ahead of the one being filled (none for outputs that
// take each buffer as it is made).
//
// Owned by the Mixer, which calls it under its lock.
#include <chrono>
#include <cstdint>
#include <deque>

class DeviceClock {
public:
    using Clock = std::chrono::steady_clock;

    // `rate` frames per second; `bufferFrames` the buffer size the output obtained; `queued`
    // whether the device holds a period ahead of the one being filled. Forgets what was seen.
    void configure(int rate, int bufferFrames, bool queued);

    // The output asks at `now` for `frames` after `handed` frames so far. True when the device
    // starved before this request (it came later than the queued sound lasted): the line restarts.
    bool observe(Clock::time_point now, uint64_t handed, int frames);

    // The output frame heard at `t`, fractional; below the first frame of a buffer until that
    // buffer is heard. Before any request: minus one.
    double heardFrame(Clock::time_point t) const;

private:
    struct Burst {
        double at;      // seconds since origin_
        double handed;  // frames handed over before it
        int frames = 0;
    };

    void fit();

    int rate_ = 44100;
    bool queued_ = true;
    double period_ = 1024;  // frames the device takes at once: the largest of the recent bursts
    Clock::time_point origin_;
    Clock::time_point lastRequest_;
    std::deque<Burst> bursts_;  // the last few seconds
    // The fitted line: frames handed at burst starts = base_ + slope_ * (t - t0_).
    double t0_ = 0, base_ = 0, slope_ = 44100;
    bool fitted_ = false;
};
