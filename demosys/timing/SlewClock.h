#pragma once
// A millisecond clock on the tick counter that follows a reference it can only sample now and then
// (the music as heard): at each follow() its speed changes a little, so that it meets the
// reference smoothly and learns a steady difference in pace (a sound device a little fast or
// slow). It never steps backwards between set() calls: far ahead of the reference it waits for
// it; far behind, it jumps forward onto it.
//
// Plain value type, owned by FMODTimer; times are milliseconds as doubles.
class SlewClock {
public:
    // Reads `ms` at `tick` and runs on from there (at the pace learnt so far).
    void set(double tick, double ms);
    // The time at `tick`; never less than at an earlier tick since set().
    double read(double tick) const;
    // Steers toward `referenceMs`, the reference's value at `tick`. Called about once a frame.
    void follow(double tick, double referenceMs);

private:
    double baseTick_ = 0;
    double baseMs_ = 0;
    double speed_ = 1;   // of the clock over the tick counter
    double drift_ = 0;   // learnt difference in pace of the reference
    bool followed_ = false;  // follow() was called since set()
    double lastFollow_ = 0;
};
