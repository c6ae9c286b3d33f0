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

// Every frame is distinct: left = index, right = -index (mod 2^15).
PcmData countingSound(int frames) {
    PcmData pcm;
    pcm.rate = kRate;
    for (int i = 0; i < frames; ++i) {
        pcm.samples.push_back(static_cast<int16_t>(i % 32768));
        pcm.samples.push_back(static_cast<int16_t>(-(i % 32768)));
    }
    return pcm;
}

Clock::duration frameTime(double frames) { return duration_cast<Clock::duration>(duration<double>(frames / kRate)); }

double heardMs(const Mixer& m, Clock::time_point t) {
    double frame = 0;
    m.heard(t, frame);
    return frame * 1000.0 / kRate;
}

// A device on time: buffer b is asked for at t0 + b buffers and, one buffer queued ahead, heard
// one buffer later.
struct Device {
    Mixer m;
    Clock::time_point t0 = Clock::now();
    std::vector<int16_t> out = std::vector<int16_t>(2 * kFrames);
    int next = 0;
    Device() { m.configure(kRate, kFrames, true); }
    Clock::time_point at(double buffers) const { return t0 + frameTime(buffers * kFrames); }
    void render() { m.render(out.data(), kFrames, at(next++)); }
};
}  // namespace

TEST(Mixer, HeardPositionRunsThroughEachBufferOneBufferAfterItWasAskedFor) {
    PcmData pcm = countingSound(10 * kRate);
    Device d;
    d.m.start(&pcm, false, d.t0);
    for (int b = 0; b < 40; ++b) {
        d.render();
        EXPECT_EQ(d.out[0], static_cast<int16_t>(b * kFrames % 32768)) << "buffer " << b;
        for (double f : {0.0, 300.0, 1000.0}) {
            const double expected = (double(b) * kFrames + f) * 1000.0 / kRate;
            EXPECT_NEAR(heardMs(d.m, d.at(b + 1) + frameTime(f)), expected, 0.05) << "buffer " << b << " +" << f;
        }
    }
    Device fresh;
    fresh.m.start(&pcm, false, fresh.t0);
    fresh.render();
    EXPECT_EQ(heardMs(fresh.m, fresh.at(0.5)), 0.0) << "before the first buffer is heard: where playback starts";
}

TEST(Mixer, SeekPauseAndResumeTakeEffectInThePositionAtOnce) {
    PcmData pcm = countingSound(10 * kRate);
    Device d;
    d.m.start(&pcm, true, d.t0);
    d.render();
    EXPECT_EQ(d.out[0], 0);
    EXPECT_EQ(d.out[2 * kFrames - 2], 0) << "paused: silence";
    EXPECT_EQ(heardMs(d.m, d.at(40)), 0.0) << "paused: no progress";

    ASSERT_TRUE(d.m.setPosition(2 * kRate, d.at(1)));
    EXPECT_EQ(heardMs(d.m, d.at(1)), 2000.0);
    d.m.setPaused(false, d.at(1));
    d.render();
    EXPECT_EQ(d.out[0], static_cast<int16_t>(2 * kRate % 32768)) << "playback starts at the seek position";
    EXPECT_EQ(d.out[1], static_cast<int16_t>(-(2 * kRate % 32768)));
    EXPECT_EQ(heardMs(d.m, d.at(1.5)), 2000.0) << "not heard yet";
    EXPECT_NEAR(heardMs(d.m, d.at(2.5)), 2000.0 + 0.5 * kFrames * 1000.0 / kRate, 0.05);
    d.render();

    // Seeking while playing: the buffers in the device no longer count.
    ASSERT_TRUE(d.m.setPosition(kRate, d.at(2.5)));
    EXPECT_EQ(heardMs(d.m, d.at(2.6)), 1000.0);
    d.render();
    d.render();
    // Pausing keeps what was heard; resuming plays on from there.
    d.m.setPaused(true, d.at(4.5));
    const double paused = heardMs(d.m, d.at(4.5));
    EXPECT_NEAR(paused, 1000.0 + 0.5 * kFrames * 1000.0 / kRate, 0.05);
    EXPECT_EQ(heardMs(d.m, d.at(40)), paused);
    d.m.setPaused(false, d.at(4.6));
    d.render();
    EXPECT_EQ(d.out[0], static_cast<int16_t>(std::lround(paused * kRate / 1000) % 32768));

    EXPECT_FALSE(d.m.setPosition(pcm.frames() + 1, d.at(5))) << "past the end";
    EXPECT_TRUE(d.m.setPosition(pcm.frames(), d.at(5)));
}

TEST(Mixer, PlaysToTheEndAndReportsItWhenItIsHeard) {
    PcmData pcm;
    pcm.rate = kRate;
    pcm.samples.assign(2 * 1500, 7);
    Device d;
    d.m.start(&pcm, false, d.t0);
    d.render();
    d.render();
    EXPECT_EQ(d.out[2 * 475], 7);
    EXPECT_EQ(d.out[2 * 476], 0) << "silence after the last frame";
    const double endMs = 1500 * 1000.0 / kRate;
    EXPECT_TRUE(d.m.isPlaying(d.at(2))) << "rendered to the end, but not yet heard";
    EXPECT_LT(heardMs(d.m, d.at(2)), endMs);
    EXPECT_TRUE(d.m.isPlaying(d.at(1) + frameTime(1499)));
    EXPECT_FALSE(d.m.isPlaying(d.at(1) + frameTime(1501)));
    EXPECT_EQ(heardMs(d.m, d.at(10)), endMs);
    d.m.setPaused(true, d.at(10));
    d.m.setPaused(false, d.at(10));
    EXPECT_FALSE(d.m.isPlaying(d.at(11))) << "resuming at the end plays nothing";
    d.m.stop();
    double frame = 0;
    EXPECT_EQ(d.m.heard(d.at(11), frame), nullptr);
}
