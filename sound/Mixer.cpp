/*
 * Holds one channel's state behind a mutex and turns it into output buffers. render() reports each
 * request to the DeviceClock, then copies or resamples the sound from the stretch's start and pads
 * with silence. The control calls only change pos_ and flags and call changed(), so the next
 * render begins a new stretch at the current handed_. The heard position is read back as the
 * clock's heard output frame minus stretchStart_, scaled to sound frames. Every public method
 * takes the lock; the *Locked helpers expect it held.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The output frame count and the clock restart together, so stretch starts counted in handed_ stay
// on the clock's frame scale.
void Mixer::configure(int outputRate, int bufferFrames, bool queued) {
    std::lock_guard<std::mutex> lock(mutex_);
    outputRate_ = outputRate;
    device_.configure(outputRate, bufferFrames, queued);
    handed_ = 0;
    underruns_ = 0;
    stretchPending_ = true;
}

void Mixer::render(int16_t* out, int frames, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reported before handed_ advances, so the clock sees the frames handed over before this
    // buffer.
    if (device_.observe(now, handed_, frames))
        ++underruns_;
    int i = 0;
    if (sound_ && playing_ && !paused_) {
        // First buffer after a change: the stretch starts at this output frame, and the resampler
        // is primed at pos_, which start, setPosition and setPaused always leave on a whole frame.
        if (stretchPending_) {
            stretchStart_ = handed_;
            stretchPending_ = false;
            if (sound_->rate != outputRate_)
                resampler_.start(*sound_, static_cast<uint64_t>(pos_), outputRate_);
        }
        if (sound_->rate == outputRate_) {
            // Exact copies.
            const uint64_t first = static_cast<uint64_t>(pos_) + (handed_ - stretchStart_);
            // Past the sound's end left is 0, so i is 0 and nothing is copied.
            const uint64_t left = first < sound_->frames() ? sound_->frames() - first : 0;
            i = static_cast<int>(std::min<uint64_t>(left, static_cast<uint64_t>(frames)));
            std::copy(sound_->samples.begin() + 2 * first, sound_->samples.begin() + 2 * (first + i), out);
        } else {
            i = resampler_.read(out, frames);
        }
        // A short buffer means the sound ran out; endAt_ lets endHeardLocked wait until the clock
        // has passed that output frame.
        if (i < frames) {
            playing_ = false;
            endAt_ = handed_ + i;
        }
    }
    // The rest of the buffer, or all of it when nothing plays or the channel is paused, is
    // silence; handed_ still counts the whole buffer because the device plays the silence too.
    std::fill(out + 2 * i, out + 2 * frames, int16_t(0));
    handed_ += static_cast<uint64_t>(frames);
}

void Mixer::start(const PcmData* sound, bool paused, Clock::time_point) {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = sound;
    pos_ = 0;
    playing_ = true;
    paused_ = paused;
    changed();
}

void Mixer::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = nullptr;
    playing_ = false;
    changed();
}

void Mixer::forget(const PcmData* sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sound_ == sound) {
        sound_ = nullptr;
        playing_ = false;
        changed();
    }
}

void Mixer::setPaused(bool paused, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused == paused_)
        return;
    if (paused) {
        // Resume from what was heard, not from the mixed-ahead position; on a whole frame, where
        // every stretch starts.
        if (sound_)
            pos_ = std::floor(heardLocked(now) + 0.5);
        paused_ = true;
    } else {
        // pos_ is kept, and changed() below makes the next buffer restart the sound there.
        paused_ = false;
    }
    changed();
}

bool Mixer::setPosition(uint64_t frame, Clock::time_point) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A frame equal to the length is accepted: that stretch renders nothing and ends at once.
    if (!sound_ || frame > sound_->frames())
        return false;
    pos_ = double(frame);
    // A seek brings back a sound that had already ended.
    playing_ = true;
    changed();
    return true;
}

void Mixer::changed() { stretchPending_ = true; }

bool Mixer::isPlaying(Clock::time_point now) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sound_ && !endHeardLocked(now);
}

const PcmData* Mixer::sound() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sound_;
}

const PcmData* Mixer::heard(Clock::time_point now, double& frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    frame = sound_ ? heardLocked(now) : 0;
    return sound_;
}

int Mixer::underruns() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return underruns_;
}

double Mixer::heardLocked(Clock::time_point now) const {
    // Paused, or the stretch not yet rendered (nor heard): where playback starts.
    if (paused_ || stretchPending_)
        return pos_;
    // Heard output frames into the stretch, scaled to sound frames: 22050 output frames at 44100
    // Hz of a 48000 Hz sound give pos_ + 24000, capped at the sound's length.
    const double h = device_.heardFrame(now) - double(stretchStart_);
    // Not positive while the stretch's first frame is still queued, or when the clock has no fit
    // yet and returns -1; the start position stands then.
    if (h <= 0)
        return pos_;
    return std::min(pos_ + h * sound_->rate / outputRate_, double(sound_->frames()));
}

bool Mixer::endHeardLocked(Clock::time_point now) const {
    if (playing_)
        return false;
    // Ended with nothing left to render, or the last rendered frame has been heard.
    return stretchPending_ || device_.heardFrame(now) >= double(endAt_);
}
