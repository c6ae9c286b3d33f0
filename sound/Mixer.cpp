#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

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
    if (device_.observe(now, handed_, frames))
        ++underruns_;
    int i = 0;
    if (sound_ && playing_ && !paused_) {
        if (stretchPending_) {
            stretchStart_ = handed_;
            stretchPending_ = false;
        }
        const int64_t n = static_cast<int64_t>(sound_->frames());
        const double ratio = double(sound_->rate) / outputRate_;
        const int16_t* s = sound_->samples.data();
        for (; i < frames; ++i) {
            const double p = pos_ + double(handed_ + i - stretchStart_) * ratio;
            const int64_t idx = static_cast<int64_t>(p);
            if (idx >= n) {
                playing_ = false;
                endAt_ = handed_ + i;
                break;
            }
            // Linear interpolation between neighbouring frames; exact copies when the rates match.
            const double frac = p - double(idx);
            const int16_t* a = s + 2 * idx;
            const int16_t* b = idx + 1 < n ? a + 2 : a;
            if (frac == 0) {
                out[2 * i] = a[0];
                out[2 * i + 1] = a[1];
            } else {
                out[2 * i] = static_cast<int16_t>(std::lround(a[0] + (b[0] - a[0]) * frac));
                out[2 * i + 1] = static_cast<int16_t>(std::lround(a[1] + (b[1] - a[1]) * frac));
            }
        }
    }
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
        // Resume from what was heard, not from the mixed-ahead position; on a whole frame, so
        // that a sound at the output's rate still goes out as exact copies.
        if (sound_)
            pos_ = std::floor(heardLocked(now) + 0.5);
        paused_ = true;
    } else {
        paused_ = false;
    }
    changed();
}

bool Mixer::setPosition(uint64_t frame, Clock::time_point) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sound_ || frame > sound_->frames())
        return false;
    pos_ = double(frame);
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
    const double h = device_.heardFrame(now) - double(stretchStart_);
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
