#include "demosys/timing/SlewClock.h"

#include <algorithm>

namespace {
// A critically damped loop with a time constant of a quarter second: jitter of a millisecond in
// the reference moves the speed by well under one percent, and a new pace is learnt within a second.
const double kOmega = 4.0;          // per second
const double kMaxDrift = 0.05;      // paces further off are not followed
const double kMaxSpeed = 1.1;
const double kWaitMs = 15.0;        // further ahead than this: wait for the reference
const double kJumpMs = 100.0;       // further behind than this: jump onto it
const double kLongestStartMs = 500; // a reference that does not move by then is not waited for
}  // namespace

void SlewClock::set(double tick, double ms) {
    rebase(tick, ms, 0);
    starting_ = true;
    setTick_ = tick;
}

double SlewClock::read(double tick) const { return baseMs_ + (tick - baseTick_) * speed_; }

void SlewClock::rebase(double tick, double ms, double speed) {
    baseTick_ = tick;
    baseMs_ = ms;
    speed_ = speed;
}

void SlewClock::runAlone(double tick) {
    starting_ = false;
    followed_ = false;
    rebase(tick, read(tick), 1 + drift_);
}

void SlewClock::follow(double tick, double referenceMs) {
    const double now = read(tick);
    const double err = referenceMs - now;
    if (starting_) {
        // Starts with the reference, a little forward onto it; or alone if it never moves.
        if (err > 0)
            rebase(tick, referenceMs, 1 + drift_);
        else if (tick - setTick_ > kLongestStartMs)
            rebase(tick, now, 1 + drift_);
        else
            return;
        starting_ = false;
        followed_ = true;
        lastFollow_ = tick;
        return;
    }
    const double dt = followed_ ? std::clamp((tick - lastFollow_) / 1000.0, 0.0, 0.1) : 0.0;
    followed_ = true;
    lastFollow_ = tick;
    if (err > kJumpMs) {
        rebase(tick, referenceMs, 1 + drift_);
        return;
    }
    if (err < -kWaitMs) {
        rebase(tick, now, 0);
        return;
    }
    const double errS = err / 1000.0;
    drift_ = std::clamp(drift_ + kOmega * kOmega * errS * dt, -kMaxDrift, kMaxDrift);
    rebase(tick, now, std::clamp(1 + drift_ + 2 * kOmega * errS, 0.0, kMaxSpeed));
}
