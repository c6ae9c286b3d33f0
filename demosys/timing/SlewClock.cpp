#include "demosys/timing/SlewClock.h"

#include <algorithm>

namespace {
// A critically damped loop with a time constant of a quarter second: jitter of a millisecond in
// the reference moves the speed by well under one percent, and a new pace is learnt within a second.
const double kOmega = 4.0;       // per second
const double kMaxDrift = 0.05;   // paces further off are not followed
const double kMaxSpeed = 1.1;
const double kWaitMs = 15.0;     // further ahead than this: wait for the reference
const double kJumpMs = 100.0;    // further behind than this: jump onto it
}  // namespace

void SlewClock::set(double tick, double ms) {
    baseTick_ = tick;
    baseMs_ = ms;
    speed_ = 1 + drift_;
    followed_ = false;
}

double SlewClock::read(double tick) const { return baseMs_ + (tick - baseTick_) * speed_; }

void SlewClock::follow(double tick, double referenceMs) {
    const double now = read(tick);
    const double dt = followed_ ? std::clamp((tick - lastFollow_) / 1000.0, 0.0, 0.1) : 0.0;
    followed_ = true;
    lastFollow_ = tick;
    const double err = referenceMs - now;
    if (err > kJumpMs) {
        baseTick_ = tick;
        baseMs_ = referenceMs;
        speed_ = 1 + drift_;
        return;
    }
    baseTick_ = tick;
    baseMs_ = now;
    if (err < -kWaitMs) {
        speed_ = 0;
        return;
    }
    const double errS = err / 1000.0;
    drift_ = std::clamp(drift_ + kOmega * kOmega * errS * dt, -kMaxDrift, kMaxDrift);
    speed_ = std::clamp(1 + drift_ + 2 * kOmega * errS, 0.0, kMaxSpeed);
}
