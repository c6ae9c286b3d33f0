#include <gtest/gtest.h>

#include "PlaybackSimulation.h"
#include "demosys/timing/SlewClock.h"

// Every callback pattern of the table, two simulated minutes each: the music goes out untouched
// (no discontinuity, no change of pace, even across an underrun, after which it simply resumes),
// and the demo clock stays within 8 ms of what is heard from the first second on, never stepping
// backwards and never running more than a little off real time.
TEST(MusicClock, MusicIsUntouchedAndTheClockStaysOnItUnderEveryCallbackPattern) {
    for (const PlaybackPattern& p : playbackPatterns()) {
        SCOPED_TRACE(p.name);
        const PlaybackFigures f = simulatePlayback(p);
        EXPECT_EQ(f.discontinuities, 0);
        EXPECT_LE(f.rateChange, 0.001);
        EXPECT_LE(f.clockDistanceMs, 8.0);
        EXPECT_EQ(f.clockBackwards, 0);
        EXPECT_LE(f.clockPaceChange, 0.02);
        EXPECT_EQ(f.underruns, p.expectedUnderruns);
        EXPECT_EQ(f.mixerUnderruns, p.expectedUnderruns) << "underruns detected by the mixer";
    }
}

// The clock's edges: it starts with the music, or alone when the music never moves; far ahead
// of the music it waits; far behind it jumps forward.
TEST(MusicClock, StartsWithTheMusicWaitsWhenFarAheadAndJumpsWhenFarBehind) {
    SlewClock c;
    c.set(1000, 5000);
    c.follow(1100, 5000);
    EXPECT_EQ(c.read(1100), 5000) << "the music is not heard yet";
    c.follow(1120, 5010);
    EXPECT_EQ(c.read(1220), 5110) << "starts onto the music";
    c.follow(1220, 5000);  // the music stalled: 110 ms behind the clock
    EXPECT_EQ(c.read(1300), 5110) << "waits";
    c.follow(1300, 5200);
    EXPECT_GT(c.read(1400), 5110);
    c.follow(1400, 9000);
    EXPECT_EQ(c.read(1400), 9000) << "jumps forward";

    SlewClock silent;
    silent.set(0, 100);
    silent.follow(400, 100);
    EXPECT_EQ(silent.read(400), 100);
    silent.follow(600, 100);
    EXPECT_EQ(silent.read(700), 200) << "not waited for longer than half a second";
    silent.runAlone(700);
    EXPECT_EQ(silent.read(800), 300);
}
