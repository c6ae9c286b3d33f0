#include "sound/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <numeric>

namespace {
// Input frames the filter reaches on either side of a point, at most, when the output's rate is
// not below the sound's (more, in proportion, when it is).
const uint64_t kReach = 256;
}  // namespace

Resampler::~Resampler() { soxr_delete(soxr_); }

void Resampler::start(const PcmData& sound, uint64_t from, int outputRate) {
    if (!soxr_ || inputRate_ != sound.rate || outputRate_ != outputRate) {
        soxr_delete(soxr_);
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;  // the same samples however the output is cut
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        soxr_ = soxr_create(sound.rate, outputRate, 2, &error, &io, &quality, nullptr);
        inputRate_ = sound.rate;
        outputRate_ = outputRate;
    } else {
        soxr_clear(soxr_);
    }
    if (!soxr_)
        return;
    sound_ = &sound;
    next_ = from;
    flushing_ = false;
    // The lead is a whole number of periods of the two rates, so it fills a whole number of
    // output frames.
    const uint64_t period = static_cast<uint64_t>(inputRate_ / std::gcd(inputRate_, outputRate_));
    const uint64_t reach = kReach * std::max(1, (inputRate_ + outputRate_ - 1) / outputRate_);
    const uint64_t lead = (reach + period - 1) / period * period;
    skip_ = lead / period * static_cast<uint64_t>(outputRate_ / std::gcd(inputRate_, outputRate_));
    lead_.assign(2 * lead, 0);
    const uint64_t known = std::min(lead, from);
    std::copy(sound.samples.begin() + 2 * (from - known), sound.samples.begin() + 2 * from, lead_.end() - 2 * known);
    leadFed_ = 0;
}

int Resampler::read(int16_t* out, int frames) {
    int done = 0;
    while (soxr_ && done < frames) {
        const int16_t* in = nullptr;
        size_t available = 0;
        if (leadFed_ < lead_.size() / 2) {
            in = lead_.data() + 2 * leadFed_;
            available = lead_.size() / 2 - leadFed_;
        } else if (next_ < sound_->frames()) {
            in = sound_->samples.data() + 2 * next_;
            available = sound_->frames() - next_;
        }
        flushing_ = flushing_ || !in;
        // Dropped lead frames are written where the next ones will go.
        const size_t room = skip_ ? std::min<uint64_t>(skip_, uint64_t(frames - done)) : size_t(frames - done);
        size_t used = 0, made = 0;
        if (soxr_process(soxr_, flushing_ ? nullptr : in, flushing_ ? 0 : available, &used, out + 2 * done, room, &made))
            break;
        if (leadFed_ < lead_.size() / 2)
            leadFed_ += used;
        else
            next_ += used;
        if (skip_)
            skip_ -= made;
        else
            done += static_cast<int>(made);
        if (made == 0 && (flushing_ || used == 0))
            break;  // the end has gone out
    }
    return done;
}
