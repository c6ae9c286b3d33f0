#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/FrequencyAnalyser.h"

namespace {
// `silentFrames` of silence, then a sine of `hz` at `amplitude` of full scale on the left
// channel only, 44100 Hz.
PcmData sineAfterSilence(int silentFrames, double hz, double amplitude, int sineFrames = 44100) {
    PcmData pcm;
    pcm.rate = 44100;
    pcm.samples.assign(2 * silentFrames, 0);
    for (int i = 0; i < sineFrames; ++i) {
        pcm.samples.push_back(static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / 44100))));
        pcm.samples.push_back(0);
    }
    return pcm;
}

int peakBin(const std::vector<float>& s) { return int(std::max_element(s.begin(), s.end()) - s.begin()); }
}  // namespace

TEST(FrequencyAnalyser, FullScaleSineReadsAboutOneInItsBinAndSilenceZero) {
    FrequencyAnalyser analyser;
    for (int count : {64, 512, 8192}) {
        const int bin = count / 8;
        const double hz = bin * 44100.0 / (2 * count);  // exactly on the bin
        PcmData pcm = sineAfterSilence(0, hz, 1.0, 2 * count + 100);
        std::vector<float> left(count), right(count, -1.0f);
        ASSERT_TRUE(analyser.analyse(pcm, 2 * count, 0, count, left.data()));
        ASSERT_TRUE(analyser.analyse(pcm, 2 * count, 1, count, right.data()));
        EXPECT_EQ(peakBin(left), bin) << count;
        EXPECT_NEAR(left[bin], 1.0, 0.02) << count;
        EXPECT_LT(left[bin + 4], 0.01) << count;
        EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float v) { return v == 0.0f; })) << "silent channel";
    }
    // Between two bins the Hamming window loses at most about a fifth.
    PcmData between = sineAfterSilence(0, 100.5 * 44100.0 / 1024, 1.0);
    std::vector<float> s(512);
    ASSERT_TRUE(analyser.analyse(between, 1024, 0, 512, s.data()));
    EXPECT_GT(std::max(s[100], s[101]), 0.8f);
}

TEST(FrequencyAnalyser, LooksAtTheFramesJustBeforeThePosition) {
    FrequencyAnalyser analyser;
    PcmData pcm = sineAfterSilence(10000, 1000, 0.5);
    std::vector<float> s(256);
    ASSERT_TRUE(analyser.analyse(pcm, 10000, 0, 256, s.data()));
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.0f) << "the sine starts at the position";
    ASSERT_TRUE(analyser.analyse(pcm, 10000 + 512, 0, 256, s.data()));
    EXPECT_EQ(peakBin(s), std::lround(1000 * 512 / 44100.0));
    EXPECT_NEAR(s[peakBin(s)], 0.5, 0.1);
    // Around the start and past the end count as silence instead of reading outside the sound.
    ASSERT_TRUE(analyser.analyse(pcm, 100, 0, 256, s.data()));
    ASSERT_TRUE(analyser.analyse(pcm, pcm.frames() + 100000, 0, 256, s.data()));
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.0f);
}

TEST(FrequencyAnalyser, RefusesArgumentsOutOfRange) {
    FrequencyAnalyser analyser;
    PcmData pcm = sineAfterSilence(0, 1000, 0.5);
    std::vector<float> s(FrequencyAnalyser::kMaxValues + 1, -1.0f);
    struct Case { int channel, count; };
    for (Case c : {Case{0, 0}, Case{0, -5}, Case{0, FrequencyAnalyser::kMaxValues + 1}, Case{2, 64}, Case{-1, 64}})
        EXPECT_FALSE(analyser.analyse(pcm, 5000, c.channel, c.count, s.data())) << c.channel << " " << c.count;
    EXPECT_FALSE(analyser.analyse(pcm, 5000, 0, 64, nullptr));
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == -1.0f; })) << "nothing written";
}
