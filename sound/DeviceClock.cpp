#include "sound/DeviceClock.h"

#include <algorithm>

namespace {
const double kWindow = 3.0;     // seconds of bursts in the fit ...
const size_t kWindowBursts = 64;  // ... and at least this many
const double kSlopeSpan = 0.5;  // seconds of bursts before the pace is fitted rather than assumed
const double kMaxPaceError = 0.05;

double seconds(DeviceClock::Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

void DeviceClock::configure(int rate, int bufferFrames, bool queued) {
    rate_ = rate;
    queued_ = queued;
    period_ = bufferFrames;
    slope_ = rate;
    bursts_.clear();
    fitted_ = false;
}

bool DeviceClock::observe(Clock::time_point now, uint64_t handed, int frames) {
    if (!fitted_ && bursts_.empty())
        origin_ = now;
    const double at = seconds(now - origin_);
    // Requests closer than a quarter of a buffer belong to one burst: one period of the device.
    const bool sameBurst = !bursts_.empty() && seconds(now - lastRequest_) * rate_ < frames / 4.0;
    lastRequest_ = now;
    if (sameBurst) {
        bursts_.back().frames += frames;
        period_ = std::max(period_, double(bursts_.back().frames));
        return false;
    }
    bool starved = false;
    if (fitted_) {
        // The device needs frame `handed` once it has played what it held; a request later than
        // the queued sound plus half a period (room for the estimate's noise) found it empty.
        const double heard = base_ + slope_ * (at - t0_) - (queued_ ? period_ : 0);
        starved = heard - handed > period_ / 2;
        if (starved)
            bursts_.clear();
    }
    // The period is the largest burst still in the window (a burst's size is known at its end).
    while (bursts_.size() > kWindowBursts && at - bursts_.front().at > kWindow)
        bursts_.pop_front();
    period_ = frames;
    for (const Burst& b : bursts_)
        period_ = std::max(period_, double(b.frames));
    bursts_.push_back({at, double(handed), frames});
    fit();
    return starved;
}

void DeviceClock::fit() {
    const double n = double(bursts_.size());
    double mt = 0, mf = 0;
    for (const Burst& b : bursts_) {
        mt += b.at;
        mf += b.handed;
    }
    mt /= n;
    mf /= n;
    // The pace is fitted once the bursts span enough time to tell drift from jitter; until then
    // (and after a restart) the last fitted pace, at first the nominal rate, is kept.
    if (bursts_.back().at - bursts_.front().at >= kSlopeSpan) {
        double stt = 0, stf = 0;
        for (const Burst& b : bursts_) {
            stt += (b.at - mt) * (b.at - mt);
            stf += (b.at - mt) * (b.handed - mf);
        }
        slope_ = std::clamp(stf / stt, rate_ * (1 - kMaxPaceError), rate_ * (1 + kMaxPaceError));
    }
    t0_ = mt;
    base_ = mf;
    fitted_ = true;
}

double DeviceClock::heardFrame(Clock::time_point t) const {
    if (!fitted_)
        return -1;
    return base_ + slope_ * (seconds(t - origin_) - t0_) - (queued_ ? period_ : 0);
}
