/*
 * Drives Timer from a fake tick counter so every reading is exact. DrivenTimer routes the timer's
 * ticks to fakeNow and calls init, and each test then advances fakeNow by hand to stand for
 * elapsed milliseconds. The tests cover the paused start, play and pause around setTime, rows at
 * 20 a second, frame-time measurement, a loop that never plays, tick wraparound and the random
 * spectrum. fakeNow is one global, so each new DrivenTimer resets it to its start tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "demosys/timing/Timer.h"

namespace {
// Shared by every DrivenTimer; tests move it forward to simulate elapsed milliseconds.
unsigned int fakeNow = 0;
unsigned int fakeTicks() { return fakeNow; }

// A timer with row rate 20 on a tick counter the test moves; init at tick `start`.
struct DrivenTimer : Timer {
    explicit DrivenTimer(unsigned int start = 1000) : Timer(20) {
        fakeNow = start;
        // Installed before init, so init already reads fakeNow as its starting tick.
        setTickSource(&fakeTicks);
        init();
    }
};
}  // namespace

TEST(Timer, InitGivesTenMinutesAndAPausedClockAtZero) {
    DrivenTimer t;
    EXPECT_EQ(t.getEndTime(), 600000u);
    // 600000 ms at 20 rows a second is 600 s × 20 = 12000 rows.
    EXPECT_EQ(t.getEndRow(), 12000u);
    EXPECT_TRUE(t.isPaused());
    fakeNow += 5000;
    EXPECT_EQ(t.getTime(), 0u);
    EXPECT_EQ(t.getMessage(), "");
}

TEST(Timer, SetTimeHoldsWhilePausedAndPlayAdvancesFromIt) {
    DrivenTimer t;
    t.setTime(5000);
    fakeNow += 7777;
    EXPECT_EQ(t.getTime(), 5000u);
    t.play();
    EXPECT_FALSE(t.isPaused());
    fakeNow += 250;
    EXPECT_EQ(t.getTime(), 5250u);
    t.pause();
    fakeNow += 1000;
    EXPECT_EQ(t.getTime(), 5250u);
    t.play();
    fakeNow += 10;
    EXPECT_EQ(t.getTime(), 5260u) << "resumes where it was frozen";
    t.setTime(100);
    fakeNow += 5;
    EXPECT_EQ(t.getTime(), 105u) << "setTime while running keeps running";
}

TEST(Timer, RowsAreTwentiethsOfASecond) {
    DrivenTimer t;
    struct Case { unsigned int ms, row, rowTime; };
    // Rows round the time down to 50 ms steps: 1234 ms gives row 24, which starts at 24 × 50 =
    // 1200 ms.
    for (Case c : {Case{0, 0, 0}, Case{49, 0, 0}, Case{50, 1, 50}, Case{1000, 20, 1000}, Case{1234, 24, 1200}}) {
        t.setTime(c.ms);
        EXPECT_EQ(t.getRow(), c.row) << c.ms;
        EXPECT_EQ(t.getRowTime(), c.rowTime) << c.ms;
    }
    t.setRow(3);
    EXPECT_EQ(t.getTime(), 150u);
}

TEST(Timer, FrameTimeIsZeroWhilePausedAndMeasuredFromTheResumePosition) {
    DrivenTimer t;
    t.setTime(2000);
    for (unsigned int time : {2000u, 2500u, 9000u})
        EXPECT_EQ(t.updateFrameTime(time), 0u);
    t.play();
    fakeNow += 16;
    // The frames read while paused (2500, 9000) did not move the reference, so the step is 2016 −
    // 2000.
    EXPECT_EQ(t.updateFrameTime(t.getTime()), 16u) << "from 2000, not from the paused frames";
    EXPECT_EQ(t.updateFrameTime(2016), 0u) << "same time twice";
    t.pause();
    fakeNow += 500;
    EXPECT_EQ(t.updateFrameTime(t.getTime()), 0u);
    t.play();
    fakeNow += 20;
    EXPECT_EQ(t.updateFrameTime(t.getTime()), 20u);
}

// The main loop of a production without music: the plain timer is positioned, never started.
TEST(Timer, WithoutMusicTheLoopSeesTheStartTimeEveryFrame) {
    DrivenTimer t;
    t.setTime(61000);
    for (int frame = 0; frame < 5; ++frame) {
        fakeNow += 17;
        t.updateSystem();
        const unsigned int time = t.getTime();
        EXPECT_EQ(time, 61000u);
        EXPECT_EQ(t.getRow(), 1220u);
        EXPECT_EQ(t.updateFrameTime(time), 0u);
    }
}

TEST(Timer, SurvivesTheTickCounterWrapping) {
    DrivenTimer t(0xFFFFFF00u);
    t.setTime(1000);
    t.play();
    // 0xFFFFFF00 + 0x200 wraps to 0x100, yet unsigned subtraction still yields 0x200 = 512 ms
    // elapsed, giving 1000 + 512.
    fakeNow += 0x200;  // past 2^32
    EXPECT_EQ(t.getTime(), 1512u);
}

TEST(Timer, RandomSpectrumFillsExactlyCountFinitePositiveValues) {
    DrivenTimer t;
    std::srand(7);
    std::vector<float> out(200000, -1.0f);
    // A large odd count with one sentinel after it checks that exactly count values are written.
    t.GetDirectSoundData(Timer::AVERAGE, 199999, out.data());
    for (int i = 0; i < 199999; ++i)
        ASSERT_TRUE(std::isfinite(out[i]) && out[i] > 0.0f && out[i] <= 1.0f) << i << ": " << out[i];
    EXPECT_EQ(out[199999], -1.0f);
    t.GetDirectSoundData(Timer::LEFT, 0, out.data() + 199999);
    // A negative count writes nothing, just like zero.
    t.GetDirectSoundData(Timer::LEFT, -3, out.data() + 199999);
    EXPECT_EQ(out[199999], -1.0f);
}
