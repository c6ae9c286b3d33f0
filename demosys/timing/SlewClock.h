#pragma once
// A millisecond clock on the tick counter that follows a reference it can only sample now and then
// (the music as heard). After set() it stands still until the reference moves on from there (the
// music takes a few buffers to reach the ears), then runs; at each follow() its speed changes a
// little, so that it meets the reference smoothly and learns a steady difference in pace (a sound
// device a little fast or slow). It never steps backwards between set() calls: far ahead of the
// reference it waits for it; far behind, it jumps forward onto it.
//
// Plain value type, owned by FMODTimer; times are milliseconds as doubles.
class SlewClock {
public:
    // Reads `ms` from `tick` on, standing still until the reference moves on from ms.
    void set(double tick, double ms);
    // The time at `tick`; never less than at an earlier tick since set().
    double read(double tick) const;
    // Steers toward `referenceMs`, the reference's value at `tick`. Called about once a frame.
    void follow(double tick, double referenceMs);
    // The reference has stopped (the music ended): runs on alone at the pace learnt.
    void runAlone(double tick);

private:
    void rebase(double tick, double ms, double speed);

    double baseTick_ = 0;
    double baseMs_ = 0;
    double speed_ = 1;       // of the clock over the tick counter
    double drift_ = 0;       // learnt difference in pace of the reference
    bool starting_ = false;  // standing still since set(), waiting for the reference to move
    double setTick_ = 0;
    bool followed_ = false;  // follow() has run since the clock started
    double lastFollow_ = 0;
};
