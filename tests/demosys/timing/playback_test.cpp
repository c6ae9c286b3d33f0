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

// The clock's edges: far ahead of the music it waits; far behind it jumps forward; a new anchor
// may go anywhere.
TEST(MusicClock, WaitsWhenFarAheadAndJumpsWhenFarBehind) {
    SlewClock c;
    c.set(1000, 5000);
    EXPECT_EQ(c.read(1000), 5000);
    EXPECT_EQ(c.read(1100), 5100);
    c.follow(1100, 5000);  // the music stalled: 100 ms behind the clock
    EXPECT_EQ(c.read(1300), 5100) << "waits";
    c.follow(1300, 5200);
    EXPECT_GT(c.read(1400), 5100);
    c.follow(1400, 9000);
    EXPECT_EQ(c.read(1400), 9000) << "jumps forward";
    c.set(1500, 100);
    EXPECT_EQ(c.read(1500), 100);
}
