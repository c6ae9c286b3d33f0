#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "sound/Mixer.h"

using namespace std::chrono;
using Clock = Mixer::Clock;

namespace {
const int kRate = 44100;
const int kFrames = 1024;

// Ten seconds in which every frame is distinct: left = index, right = -index (mod 2^15).
PcmData countingSound(int seconds = 10) {
    PcmData pcm;
    pcm.rate = kRate;
    for (int i = 0; i < seconds * kRate; ++i) {
        pcm.samples.push_back(static_cast<int16_t>(i % 32768));
        pcm.samples.push_back(static_cast<int16_t>(-(i % 32768)));
    }
    return pcm;
}

Clock::duration frameTime(double frames) { return duration_cast<Clock::duration>(duration<double>(frames / kRate)); }

double heardMs(const Mixer& m, Clock::time_point t) {
    uint64_t frame = 0;
    m.heard(t, frame);
    return frame * 1000.0 / kRate;
}
}  // namespace

TEST(Mixer, HeardPositionCountsTheDeviceLatencyAndRunsThroughEachBuffer) {
    PcmData pcm = countingSound();
    Mixer m;
    const auto latency = milliseconds(30);
    m.configure(kRate, latency, false);
    const Clock::time_point t0 = Clock::now();
    m.start(&pcm, false, t0);
    std::vector<int16_t> out(2 * kFrames);
    for (int b = 0; b < 20; ++b) {
        const Clock::time_point rendered = t0 + frameTime(double(b) * kFrames);
        m.render(out.data(), kFrames, rendered);
        EXPECT_EQ(out[0], static_cast<int16_t>(b * kFrames)) << "buffer " << b;
        // Nothing of the new buffer is heard before the latency has passed; then it plays in real time.
        for (double f : {0.0, 300.0, 1000.0}) {
            const double expected = (double(b) * kFrames + f) * 1000.0 / kRate;
            const double got = heardMs(m, rendered + latency + frameTime(f));
            EXPECT_NEAR(got, b == 0 ? std::max(0.0, expected) : expected, 0.05) << "buffer " << b << " +" << f;
        }
    }
    // Before the first buffer is heard, the position is where playback starts.
    Mixer fresh;
    fresh.configure(kRate, latency, false);
    fresh.start(&pcm, false, t0);
    fresh.render(out.data(), kFrames, t0);
    EXPECT_EQ(heardMs(fresh, t0 + milliseconds(10)), 0.0);
}

TEST(Mixer, SeekAndPauseTakeEffectInThePositionAtOnce) {
    PcmData pcm = countingSound();
    Mixer m;
    m.configure(kRate, milliseconds(20), false);
    const Clock::time_point t0 = Clock::now();
    m.start(&pcm, true, t0);
    std::vector<int16_t> out(2 * kFrames);
    m.render(out.data(), kFrames, t0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2 * kFrames - 2], 0) << "paused: silence";
    EXPECT_EQ(heardMs(m, t0 + seconds(1)), 0.0) << "paused: no progress";

    ASSERT_TRUE(m.setPosition(2 * kRate, t0));
    EXPECT_EQ(heardMs(m, t0), 2000.0);
    m.setPaused(false, t0);
    m.render(out.data(), kFrames, t0 + milliseconds(5));
    EXPECT_EQ(out[0], static_cast<int16_t>(2 * kRate % 32768)) << "playback starts at the seek position";
    EXPECT_EQ(out[1], static_cast<int16_t>(-(2 * kRate % 32768)));
    EXPECT_NEAR(heardMs(m, t0 + milliseconds(35)), 2010.0, 0.05);

    // Seeking while playing: the old buffers no longer count.
    ASSERT_TRUE(m.setPosition(kRate, t0 + milliseconds(35)));
    EXPECT_EQ(heardMs(m, t0 + milliseconds(36)), 1000.0);
    m.setPaused(true, t0 + milliseconds(40));
    EXPECT_EQ(heardMs(m, t0 + seconds(5)), 1000.0);

    EXPECT_FALSE(m.setPosition(pcm.frames() + 1, t0)) << "past the end";
    EXPECT_TRUE(m.setPosition(pcm.frames(), t0));
}

TEST(Mixer, PlaysToTheEndThenStops) {
    PcmData pcm;
    pcm.rate = kRate;
    pcm.samples.assign(2 * 1500, 7);
    Mixer m;
    m.configure(kRate, Clock::duration(0), false);
    const Clock::time_point t0 = Clock::now();
    m.start(&pcm, false, t0);
    std::vector<int16_t> out(2 * kFrames);
    m.render(out.data(), kFrames, t0);
    EXPECT_TRUE(m.isPlaying());
    m.render(out.data(), kFrames, t0 + frameTime(kFrames));
    EXPECT_EQ(out[2 * 475], 7);
    EXPECT_EQ(out[2 * 476], 0) << "silence after the last frame";
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(heardMs(m, t0 + seconds(1)), 1500 * 1000.0 / kRate);
    m.stop();
    uint64_t frame = 0;
    EXPECT_EQ(m.heard(t0, frame), nullptr);
}

// An output that takes a buffer every `period` instead of every 1024 / 44100 s: with the clock
// followed, the music heard stays within twelve milliseconds of real time from the start (a pace
// 8 % off is an extreme: real devices are within a fraction of a percent).
TEST(Mixer, FollowingTheClockKeepsMusicOnRealTimeWhateverTheOutputPace) {
    PcmData pcm = countingSound(30);
    const double exact = kFrames * 1000.0 / kRate;
    for (double periodMs : {exact, exact * 1.08, exact * 0.93, 25.0}) {
        Mixer m;
        const auto latency = milliseconds(23);
        m.configure(kRate, latency, true);
        const Clock::time_point t0 = Clock::now();
        m.start(&pcm, false, t0);
        std::vector<int16_t> out(2 * kFrames);
        double worst = 0;
        int corrected = 0;
        // The output takes its first buffer 7 ms after the start; the start is on the clock.
        for (int b = 0; b < 800; ++b) {
            const Clock::time_point t = t0 + milliseconds(7) + duration_cast<Clock::duration>(duration<double, std::milli>(b * periodMs));
            m.render(out.data(), kFrames, t);
            const int step = static_cast<uint16_t>(out[2]) - static_cast<uint16_t>(out[0]);
            corrected += step != 1;
            for (double f : {1.0, 512.0}) {
                const Clock::time_point at = t + latency + frameTime(f);
                const double wall = duration<double, std::milli>(at - t0).count();
                worst = std::max(worst, std::fabs(heardMs(m, at) - wall));
            }
        }
        EXPECT_LT(worst, 12.0) << "period " << periodMs << " ms";
        if (periodMs == exact) {
            EXPECT_EQ(corrected, 0) << "an output on time gets the samples unchanged";
        }
    }
}

// A device that plays at exactly the right pace, fed by a thread that wakes up to 4 ms early or
// late: the wake-up times are not drift, so nearly every buffer goes out unchanged and none is
// played audibly faster or slower.
TEST(Mixer, WakeUpJitterOfTheOutputThreadLeavesThePitchAlone) {
    PcmData pcm = countingSound(60);
    const double exact = kFrames * 1000.0 / kRate;
    Mixer m;
    m.configure(kRate, milliseconds(23), true);
    const Clock::time_point t0 = Clock::now();
    m.start(&pcm, false, t0);
    std::vector<int16_t> out(2 * kFrames);
    uint32_t seed = 7;
    int corrected = 0;
    double fastest = 0;
    for (int b = 0; b < 2000; ++b) {
        seed = seed * 1103515245u + 12345u;
        const double jitterMs = ((seed >> 8) % 8001) / 1000.0 - 4.0;
        const Clock::time_point t =
            t0 + milliseconds(7) + duration_cast<Clock::duration>(duration<double, std::milli>(b * exact + jitterMs));
        m.render(out.data(), kFrames, t);
        const int span = (static_cast<uint16_t>(out[2 * (kFrames - 1)]) - static_cast<uint16_t>(out[0]) + 32768) % 32768;
        const double speed = span / double(kFrames - 1);
        if (std::fabs(speed - 1.0) > 1e-3) {
            ++corrected;
            fastest = std::max(fastest, std::fabs(speed - 1.0));
        }
    }
    EXPECT_LE(corrected, 50) << "buffers played faster or slower, of 2000";
    EXPECT_LT(fastest, 0.05);
}
