#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "sound/FrequencyAnalyser.h"

namespace {
const int kRate = 44100;
const int kFrameStep = kRate / 60;  // frames between two video frames at 60 fps

// `frames` frames at 44.1 kHz; sample(channel, frame) in -1 .. 1.
PcmData sound(int frames, const std::function<double(int, int)>& sample) {
    PcmData pcm;
    pcm.rate = kRate;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            pcm.samples.push_back(static_cast<int16_t>(std::lround(32767 * sample(c, i))));
    return pcm;
}

double sine(double hz, int frame) { return std::sin(2 * M_PI * hz * frame / kRate); }

// The frequency at the middle of value `k` of `count`.
double valueHz(int k, int count) { return k * double(kRate) / (2 * count); }

int peakValue(const std::vector<float>& s) { return int(std::max_element(s.begin(), s.end()) - s.begin()); }
float largest(const std::vector<float>& s) { return *std::max_element(s.begin(), s.end()); }
float sum(const std::vector<float>& s, int first, int last) {
    float total = 0;
    for (int i = first; i <= last; ++i)
        total += s[i];
    return total;
}
}  // namespace

// The scale: a sine reads its amplitude in the value whose band holds it, for few values and many,
// and each channel sees only its own sound; a sine on the border of two bands shares its power, and
// noise spreads its power evenly.
TEST(FrequencyAnalyser, ASineReadsItsAmplitudeInItsValueOnItsOwnChannel) {
    FrequencyAnalyser analyser;
    for (int count : {64, 128, 512, 8192}) {
        const int leftValue = count / 8, rightValue = count / 3;
        const int window = FrequencyAnalyser::windowFor(count);
        PcmData pcm = sound(window + 1000, [&](int c, int i) {
            return c == 0 ? sine(valueHz(leftValue, count), i) : 0.25 * sine(valueHz(rightValue, count), i);
        });
        std::vector<float> left(count), right(count);
        ASSERT_TRUE(analyser.analyse(pcm, window + 500, 0, count, left.data()));
        ASSERT_TRUE(analyser.analyse(pcm, window + 500, 1, count, right.data()));
        EXPECT_EQ(peakValue(left), leftValue) << count;
        EXPECT_NEAR(left[leftValue], 1.0, 0.08) << count;
        EXPECT_LT(left[leftValue + 3], 0.01) << count;
        EXPECT_LT(left[rightValue], 0.01) << count << " the other channel's tone";
        EXPECT_EQ(peakValue(right), rightValue) << count;
        EXPECT_NEAR(right[rightValue], 0.25, 0.02) << count;
        EXPECT_LT(right[leftValue], 0.01) << count << " the other channel's tone";
    }
    PcmData border = sound(4000, [](int, int i) { return 0.5 * sine(valueHz(10, 64) + kRate / 256.0, i); });
    std::vector<float> s(64);
    ASSERT_TRUE(analyser.analyse(border, 3000, 0, 64, s.data()));
    EXPECT_NEAR(s[10], 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(s[11], 0.5 / std::sqrt(2.0), 0.03);
    // White noise of RMS level r spreads evenly: r * sqrt(2 / count) in each value.
    unsigned int seed = 1;
    PcmData noise = sound(4000, [&seed](int, int) {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 32768.0 - 1.0;  // uniform: RMS 1 / sqrt 3
    });
    ASSERT_TRUE(analyser.analyse(noise, 3000, 0, 64, s.data()));
    double power = 0;
    for (float v : s)
        power += double(v) * v / s.size();
    EXPECT_NEAR(std::sqrt(power), std::sqrt(1 / 3.0) * std::sqrt(2 / 64.0), 0.01);
}

// Read as the scenes read it, 60 times a second, a held note gives the same picture every frame:
// its own value and scene 1's low band (values 0-20) move by under 10 % from one frame to the next.
TEST(FrequencyAnalyser, AHeldToneReadsSteadilyFrameAfterFrame) {
    FrequencyAnalyser analyser;
    for (double hz : {55.0, 100.0, 440.0, 1000.0}) {
        PcmData pcm = sound(2 * kRate, [hz](int, int i) { return 0.5 * sine(hz, i); });
        const int own = static_cast<int>(std::lround(hz * 2 * 64 / kRate));
        std::vector<float> s(64);
        float lastOwn = -1, lastBand = -1;
        for (int f = kRate / 2; f < 2 * kRate; f += kFrameStep) {
            ASSERT_TRUE(analyser.analyse(pcm, f, 0, 64, s.data()));
            const float band = sum(s, 0, 20);
            EXPECT_GT(s[own], 0.3f) << hz << " Hz at " << f;
            if (lastOwn >= 0) {
                EXPECT_LT(std::fabs(s[own] - lastOwn), 0.1f * lastOwn) << hz << " Hz at " << f;
                EXPECT_LT(std::fabs(band - lastBand), 0.1f * lastBand) << hz << " Hz at " << f;
            }
            lastOwn = s[own];
            lastBand = band;
        }
    }
}

// A click shows in the first video frame after it is heard, not before, and is gone once the
// stretch analysed has passed it.
TEST(FrequencyAnalyser, AClickShowsWithinOneFrameOfBeingHeard) {
    FrequencyAnalyser analyser;
    const int click = 20000;
    PcmData pcm = sound(40000, [](int, int i) { return i >= click && i < click + 8 ? 0.9 : 0.0; });
    std::vector<float> s(64);
    float strongest = 0;
    for (int end = click; end <= click + FrequencyAnalyser::kWindow; end += 16) {
        ASSERT_TRUE(analyser.analyse(pcm, end, 0, 64, s.data()));
        strongest = std::max(strongest, sum(s, 0, 63));
    }
    ASSERT_GT(strongest, 0.0f);
    ASSERT_TRUE(analyser.analyse(pcm, click, 0, 64, s.data()));
    EXPECT_EQ(largest(s), 0.0f) << "not heard yet";
    ASSERT_TRUE(analyser.analyse(pcm, click + kFrameStep, 0, 64, s.data()));
    EXPECT_GT(sum(s, 0, 63), 0.5f * strongest) << "one frame after it was heard";
    ASSERT_TRUE(analyser.analyse(pcm, click + 8 + FrequencyAnalyser::kWindow, 0, 64, s.data()));
    EXPECT_EQ(largest(s), 0.0f) << "passed";
}

// Silence reads 0, and so does the sound's end once it has been heard, while the last frames
// before it still read; frames before the start count as silence.
TEST(FrequencyAnalyser, SilenceAndTheEndReadZero) {
    FrequencyAnalyser analyser;
    PcmData pcm = sound(10000, [](int, int i) { return i < 5000 ? 0.0 : 0.5 * sine(1000, i); });
    std::vector<float> s(256, -1.0f);
    struct Case { uint64_t end; bool heard; };
    for (Case c : {Case{0, false}, Case{100, false}, Case{5000, false}, Case{5600, true}, Case{9999, true},
                   Case{10000, false}, Case{10001, false}, Case{1000000, false}}) {
        ASSERT_TRUE(analyser.analyse(pcm, c.end, 0, 256, s.data()));
        if (c.heard)
            EXPECT_GT(largest(s), 0.05f) << c.end;
        else
            EXPECT_EQ(largest(s), 0.0f) << c.end;
    }
}

TEST(FrequencyAnalyser, RefusesArgumentsOutOfRange) {
    FrequencyAnalyser analyser;
    PcmData pcm = sound(10000, [](int, int i) { return 0.5 * sine(1000, i); });
    std::vector<float> s(FrequencyAnalyser::kMaxValues + 1, -1.0f);
    struct Case { int channel, count; };
    for (Case c : {Case{0, 0}, Case{0, -5}, Case{0, FrequencyAnalyser::kMaxValues + 1}, Case{2, 64}, Case{-1, 64}})
        EXPECT_FALSE(analyser.analyse(pcm, 5000, c.channel, c.count, s.data())) << c.channel << " " << c.count;
    EXPECT_FALSE(analyser.analyse(pcm, 5000, 0, 64, nullptr));
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == -1.0f; })) << "nothing written";
}
