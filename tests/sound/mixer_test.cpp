/*
 * Tests Mixer by driving it with explicit times rather than a real device: each test configures a
 * mixer, starts a sound, calls render at the time each buffer would be asked for, then checks the
 * samples written and the position reported by heard. Device models a device that is always on
 * time at 44.1 kHz with 1024-frame buffers and one buffer queued ahead. countingSound makes every
 * output sample reveal which sound frame it came from. noiseSound and play check that rate
 * conversion gives the same output whatever the buffer sizes, and also after a seek.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "sound/Mixer.h"
#include "tests/sound/ToneSpurs.h"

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

// Frames are counted at the sound's 44.1 kHz, so 1024 frames is about 23.2 ms. duration_cast
// truncates to the clock's tick.
Clock::duration frameTime(double frames) { return duration_cast<Clock::duration>(duration<double>(frames / kRate)); }

// heard reports the position as a frame number through its out-parameter. This turns it into
// milliseconds at 44.1 kHz, so frame 88200 reads 2000.0.
double heardMs(const Mixer& m, Clock::time_point t) {
    double frame = 0;
    m.heard(t, frame);
    return frame * 1000.0 / kRate;
}

// A device on time: buffer b is asked for at t0 + b buffers and, one buffer queued ahead, heard
// one buffer later.
struct Device {
    Mixer m;
    // All request times are offsets from t0. The mixer sees only the times passed to it, so the
    // tests do not depend on real elapsed time.
    Clock::time_point t0 = Clock::now();
    std::vector<int16_t> out = std::vector<int16_t>(2 * kFrames);
    int next = 0;
    Device() { m.configure(kRate, kFrames, true); }
    Clock::time_point at(double buffers) const { return t0 + frameTime(buffers * kFrames); }
    // Buffer `next` is requested at its scheduled time, then `next` advances. Every call
    // overwrites `out`, so a test must check `out` right after the render it cares about.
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
            // Buffer b starts at sound frame b*1024 and is heard from at(b+1), so f frames later
            // the position is b*1024+f. For example, b=2 and f=300 give 2348 frames, or 53.24 ms.
            EXPECT_NEAR(heardMs(d.m, d.at(b + 1) + frameTime(f)), expected, 0.05) << "buffer " << b << " +" << f;
        }
    }
    Device fresh;
    fresh.m.start(&pcm, false, fresh.t0);
    fresh.render();
    // Half a buffer after t0 the first buffer is still queued, so the position is where playback
    // was started.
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

    // This seek happens while paused, with no buffer outstanding, so heard reads the new position
    // at once.
    ASSERT_TRUE(d.m.setPosition(2 * kRate, d.at(1)));
    EXPECT_EQ(heardMs(d.m, d.at(1)), 2000.0);
    d.m.setPaused(false, d.at(1));
    // This is the second render, at at(1), so it is heard from at(2). At at(2.5) the position has
    // moved 512 frames past 2 s.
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
    // The render at at(3) is heard from at(4), so at at(4.5) the position is 1 s plus 512 frames,
    // about 1011.6 ms, and pausing freezes it there.
    EXPECT_NEAR(paused, 1000.0 + 0.5 * kFrames * 1000.0 / kRate, 0.05);
    EXPECT_EQ(heardMs(d.m, d.at(40)), paused);
    d.m.setPaused(false, d.at(4.6));
    d.render();
    // Resuming plays from the frozen frame, 44100 + 512 = 44612, which reads as 11844 after the
    // mod 32768 wrap.
    EXPECT_EQ(d.out[0], static_cast<int16_t>(std::lround(paused * kRate / 1000) % 32768));

    EXPECT_FALSE(d.m.setPosition(pcm.frames() + 1, d.at(5))) << "past the end";
    // The end of the sound, frames(), is a valid position; one past it is refused.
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
    // The second buffer carries frames 1024 to 1499, which is 476 frames in slots 0 to 475, with
    // silence after.
    EXPECT_EQ(d.out[2 * 475], 7);
    EXPECT_EQ(d.out[2 * 476], 0) << "silence after the last frame";
    const double endMs = 1500 * 1000.0 / kRate;
    EXPECT_TRUE(d.m.isPlaying(d.at(2))) << "rendered to the end, but not yet heard";
    EXPECT_LT(heardMs(d.m, d.at(2)), endMs);
    // Buffer 0 is heard from at(1) and buffer 1 follows directly, so the last frame, 1499, is
    // heard 1499 frames after at(1). Playback counts as finished from 1500 frames after at(1).
    EXPECT_TRUE(d.m.isPlaying(d.at(1) + frameTime(1499)));
    EXPECT_FALSE(d.m.isPlaying(d.at(1) + frameTime(1501)));
    EXPECT_EQ(heardMs(d.m, d.at(10)), endMs);
    d.m.setPaused(true, d.at(10));
    d.m.setPaused(false, d.at(10));
    EXPECT_FALSE(d.m.isPlaying(d.at(11))) << "resuming at the end plays nothing";
    d.m.stop();
    double frame = 0;
    // After stop, heard returns null.
    EXPECT_EQ(d.m.heard(d.at(11), frame), nullptr);
}

namespace {
// Noise at 44.1 kHz, so that every stretch of the output is unique.
PcmData noiseSound(int frames) {
    PcmData pcm;
    pcm.rate = kRate;
    uint32_t state = 7;
    // A linear congruential generator fills both channels from consecutive draws. Its top 16 bits
    // are shifted into the signed range.
    for (int i = 0; i < 2 * frames; ++i) {
        state = state * 1664525u + 1013904223u;
        pcm.samples.push_back(static_cast<int16_t>(static_cast<int>(state >> 16) - 32768));
    }
    return pcm;
}

// Plays `sound` for an output at `outputRate` from frame `from`, asked for in buffers of the
// sizes in `pattern` (over and over) until `frames` are out.
std::vector<int16_t> play(const PcmData& sound, int outputRate, uint64_t from, const std::vector<int>& pattern,
                          size_t frames) {
    Mixer m;
    m.configure(outputRate, pattern[0], true);
    const Clock::time_point t0 = Clock::now();
    m.start(&sound, false, t0);
    if (from) {
        EXPECT_TRUE(m.setPosition(from, t0));
    }
    std::vector<int16_t> out(2 * frames);
    for (size_t done = 0, b = 0; done < frames; ++b) {
        const int n = static_cast<int>(std::min<size_t>(pattern[b % pattern.size()], frames - done));
        m.render(out.data() + 2 * done, n, t0 + duration_cast<Clock::duration>(duration<double>(double(done) / outputRate)));
        done += static_cast<size_t>(n);
    }
    return out;
}
}  // namespace

TEST(Mixer, ConvertsAToneToAnotherRateWithoutSpuriousComponents) {
    for (const auto& rates : {std::pair{44100, 48000}, std::pair{48000, 44100}, std::pair{22050, 48000}}) {
        const PcmData tone = tonePcm(rates.first, 10000, 3, 0.5);
        double at = 0;
        // The analysis starts half a second into the output, skipping start-up. At 48 kHz its
        // 65536 frames end at frame 89536, inside the 96000 rendered.
        const double spur = spurDb(mixedOutput(tone, rates.second, kFrames, 2 * rates.second), rates.second / 2,
                                   rates.second, 10000, at);
        EXPECT_LT(spur, -80) << rates.first << " to " << rates.second << ": " << spur << " dB at " << at << " Hz";
    }
}

TEST(Mixer, ConvertedOutputIsTheSameWhateverTheBufferSizesAndRunsOnAfterASeekAsFromTheStart) {
    const PcmData pcm = noiseSound(3 * kRate);
    for (const int outputRate : {48000, 32000}) {
        // Until past the end: the end comes at the same frame too.
        const size_t frames = static_cast<size_t>(3.2 * outputRate);
        const std::vector<int16_t> whole = play(pcm, outputRate, 0, {1024}, frames);
        EXPECT_EQ(play(pcm, outputRate, 0, {1, 7, 333, 4096, 64, 1000}, frames), whole) << outputRate;
        EXPECT_NE(whole[2 * (3 * outputRate - 10)], 0);
        EXPECT_EQ(whole[2 * (3 * outputRate + 10)], 0) << "silence after the end";

        // Every 147th sound frame (44.1 kHz to 48 kHz), every 441st (to 32 kHz), falls on an
        // output frame: from such a frame, the output is what playing from the start gives.
        const uint64_t from = 441 * 40;
        // from = 17640 maps exactly to output frame 19200 at 48 kHz and 12800 at 32 kHz. from is
        // uint64_t, so the product does not overflow int.
        const size_t outFrom = static_cast<size_t>(from * outputRate / kRate);
        const std::vector<int16_t> sought = play(pcm, outputRate, from, {512}, frames - outFrom);
        int most = 0;
        for (size_t i = 0; i < sought.size(); ++i)
            most = std::max(most, std::abs(sought[i] - whole[2 * outFrom + i]));
        EXPECT_LE(most, 1) << outputRate << ": the same samples, but for their rounding";
    }
}

TEST(Mixer, HeardPositionCountsTheConversionDelay) {
    // A click after a seek to a frame off the rates' common grid, for an output at 48 kHz.
    PcmData pcm;
    pcm.rate = kRate;
    pcm.samples.assign(2 * 2 * kRate, 0);
    // 44101 frames is off the common grid: 44101 * 48000 / 44100 is not a whole number, so the
    // converter starts between output frames.
    const uint64_t click = kRate + 5000, seek = kRate + 1;
    pcm.samples[2 * click] = pcm.samples[2 * click + 1] = 30000;
    const int outputRate = 48000;
    Mixer m;
    m.configure(outputRate, kFrames, true);
    const Clock::time_point t0 = Clock::now();
    m.start(&pcm, true, t0);
    ASSERT_TRUE(m.setPosition(seek, t0));
    m.setPaused(false, t0);
    std::vector<int16_t> out(2 * 8 * kFrames);
    // Unlike Device::at, these offsets count output frames at 48 kHz.
    auto at = [&](double outputFrames) {
        return t0 + duration_cast<Clock::duration>(duration<double>(outputFrames / outputRate));
    };
    for (int b = 0; b < 8; ++b)
        m.render(out.data() + 2 * b * kFrames, kFrames, at(b * kFrames));
    const size_t loudest = static_cast<size_t>(
        std::max_element(out.begin(), out.end(), [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }) -
        out.begin()) / 2;
    // The click is 4999 sound frames after the seek, so it should land near output frame 4999 *
    // 48000 / 44100, about 5440.9.
    EXPECT_NEAR(double(loudest), double(click - seek) * outputRate / kRate, 1.0) << "the click where it belongs";
    double heard = 0;
    m.heard(at(loudest + kFrames), heard);  // one buffer queued ahead
    EXPECT_NEAR(heard, double(click), 2.0) << "the click is heard when the position reaches it";
}
