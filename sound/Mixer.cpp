#include "sound/Mixer.h"

#include <algorithm>

namespace {
int64_t micros(Mixer::Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}
}  // namespace

void Mixer::configure(int outputRate, Clock::duration latency, bool followClock) {
    std::lock_guard<std::mutex> lock(mutex_);
    outputRate_ = outputRate;
    latency_ = latency;
    follow_ = followClock;
}

void Mixer::render(int16_t* out, int frames, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    Rendered r;
    r.heardAt = now + latency_;
    r.frames = frames;
    r.generation = generation_;
    bool active = sound_ && playing_ && !paused_;
    if (active && follow_ && jumpPending_) {
        pos_ = wholeFrame(target(r.heardAt));
        jumpPending_ = false;
    }
    const int64_t step = !active ? 0 : follow_ ? stepFor(pos_, frames, r.heardAt) : baseStep_;  // may move pos_
    r.start = pos_;
    r.step = step;

    const int64_t n = sound_ ? static_cast<int64_t>(sound_->frames()) : 0;
    for (int i = 0; i < frames; ++i) {
        int64_t idx = pos_ / kOne;
        if (active && idx >= n) {
            playing_ = active = false;
            pos_ = n * kOne;
        }
        if (!active) {
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        // Linear interpolation between neighbouring frames; exact copies when the rates match.
        const int64_t frac = pos_ % kOne;
        const int16_t* a = &sound_->samples[2 * idx];
        const int16_t* b = idx + 1 < n ? a + 2 : a;
        out[2 * i] = static_cast<int16_t>(a[0] + (b[0] - a[0]) * frac / kOne);
        out[2 * i + 1] = static_cast<int16_t>(a[1] + (b[1] - a[1]) * frac / kOne);
        pos_ += step;
    }
    newest_ = (newest_ + 1) % kHistory;
    history_[newest_] = r;
}

int64_t Mixer::wholeFrame(int64_t pos) { return std::max<int64_t>((pos + kOne / 2) / kOne * kOne, 0); }

int64_t Mixer::target(Clock::time_point heardAt) const {
    const double elapsed = static_cast<double>(micros(heardAt - anchorAt_)) * 1e-6;
    return anchorPos_ + static_cast<int64_t>(elapsed * sound_->rate * kOne);
}

int64_t Mixer::stepFor(int64_t start, int frames, Clock::time_point heardAt) {
    // Output threads wake with a few milliseconds of jitter that the device's playback does not
    // have, so the pace follows the error averaged over the last few buffers: only lasting drift
    // changes it. Correct beyond 3 ms of that average (exact samples otherwise), until within a
    // quarter of it; at most 1/8 faster or slower, a quarter of the error per buffer. Beyond 15 ms
    // (the output stalled) jump straight back onto the line.
    const int64_t target = this->target(heardAt);
    const int64_t err = start - target;
    const int64_t tolerance = int64_t(sound_->rate) * kOne * 3 / 1000;
    if ((err < 0 ? -err : err) > 5 * tolerance) {
        pos_ = wholeFrame(target);
        correcting_ = false;
        meanErr_ = 0;
        return baseStep_;
    }
    meanErr_ += (err - meanErr_) / 4;
    const int64_t size = meanErr_ < 0 ? -meanErr_ : meanErr_;
    if (size > tolerance)
        correcting_ = true;
    else if (size < tolerance / 4)
        correcting_ = false;
    if (!correcting_) {
        // Back on whole frames (a shift of at most half a frame) so that samples go out unchanged.
        pos_ = wholeFrame(pos_);
        return baseStep_;
    }
    const int64_t limit = baseStep_ * frames / 8;
    return baseStep_ - std::clamp<int64_t>(meanErr_ / 4, -limit, limit) / frames;
}

void Mixer::start(const PcmData* sound, bool paused, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = sound;
    baseStep_ = int64_t(sound->rate) * kOne / outputRate_;
    pos_ = 0;
    playing_ = true;
    paused_ = paused;
    changed(now);
}

void Mixer::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = nullptr;
    playing_ = false;
    ++generation_;
}

void Mixer::forget(const PcmData* sound) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sound_ != sound)
            return;
    }
    stop();
}

void Mixer::setPaused(bool paused, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused == paused_)
        return;
    if (paused) {
        // Resume from what was heard, not from the mixed-ahead position.
        if (sound_ && playing_)
            pos_ = heardLocked(now);
        paused_ = true;
    } else {
        paused_ = false;
        changed(now);
    }
}

bool Mixer::setPosition(uint64_t frame, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sound_ || frame > sound_->frames())
        return false;
    pos_ = static_cast<int64_t>(frame) * kOne;
    playing_ = true;
    changed(now);
    return true;
}

void Mixer::changed(Clock::time_point now) {
    ++generation_;
    anchorPos_ = pos_;
    anchorAt_ = now;
    jumpPending_ = follow_;
    correcting_ = false;
    meanErr_ = 0;
}

bool Mixer::isPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sound_ && playing_;
}

const PcmData* Mixer::sound() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sound_;
}

const PcmData* Mixer::heard(Clock::time_point now, uint64_t& frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    frame = sound_ ? static_cast<uint64_t>(heardLocked(now) / kOne) : 0;
    return sound_;
}

int64_t Mixer::heardLocked(Clock::time_point now) const {
    if (!playing_ || paused_)
        return pos_;
    const int64_t end = static_cast<int64_t>(sound_->frames()) * kOne;
    for (int k = 0; newest_ >= 0 && k < kHistory; ++k) {
        const Rendered& r = history_[(newest_ - k + kHistory) % kHistory];
        if (r.heardAt > now)
            continue;
        // Buffers from before the last change are no longer what is coming out.
        if (r.generation != generation_)
            break;
        const int64_t played = std::min<int64_t>(micros(now - r.heardAt) * outputRate_ / 1000000, r.frames);
        return std::min(r.start + played * r.step, end);
    }
    return anchorPos_;
}
