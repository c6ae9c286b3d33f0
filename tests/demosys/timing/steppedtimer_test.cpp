// The stepped clock of the development tools: it reads what it is set to, measures frame times
// between steps, and serves the music's spectrum at its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "demosys/timing/SteppedTimer.h"
#include "krvutils/KRVIO.h"
#include "support/ResourceDirTest.h"
#include "tests/sound/ToneMp3.h"

namespace {
int peakBin(const std::vector<float>& v) {
    return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
}
}  // namespace

class SteppedTimerTest : public ResourceDirTest {};

TEST_F(SteppedTimerTest, ReadsItsStepsAndServesTheSpectrumHeardAtThem) {
    // One second of 1 kHz on the left, then one of 4 kHz; 2 kHz on the right throughout.
    const std::string wav = wavBytes(44100, 2, 88200, [](int c, uint32_t i) {
        const double hz = c == 1 ? 2000.0 : (i < 44100 ? 1000.0 : 4000.0);
        return 0.5 * std::sin(2 * M_PI * hz * i / 44100);
    });
    dir.write("resources/sound/.keep", "");
    ASSERT_FALSE(encodeMp3(dir.path() + "/resources/sound", "steps.mp3", wav).empty());

    SteppedTimer timer("resources/sound/steps.mp3", 20);
    ASSERT_TRUE(timer.init()) << timer.getMessage();
    EXPECT_EQ(timer.getEndTime(), 2000u);
    EXPECT_EQ(timer.getEndRow(), 40u);

    timer.play();
    timer.setTime(500);  // a jump: no frame time
    EXPECT_EQ(timer.getTime(), 500u);
    EXPECT_EQ(timer.updateFrameTime(timer.getTime()), 0u);
    timer.stepTo(533);
    EXPECT_EQ(timer.getRow(), 10u);
    EXPECT_EQ(timer.updateFrameTime(timer.getTime()), 33u);
    timer.pause();
    timer.stepTo(600);
    EXPECT_EQ(timer.updateFrameTime(timer.getTime()), 0u) << "paused";

    // 512 values over 22.05 kHz: 43 Hz a value.
    std::vector<float> left(512), right(512), sum(512);
    timer.setTime(900);
    timer.GetDirectSoundData(Timer::LEFT, 512, left.data());
    timer.GetDirectSoundData(Timer::RIGHT, 512, right.data());
    EXPECT_NEAR(peakBin(left), 1000 / 43.07, 1.5);
    EXPECT_NEAR(peakBin(right), 2000 / 43.07, 1.5);
    timer.GetDirectSoundData(Timer::SUM, 512, sum.data());
    EXPECT_NEAR(sum[peakBin(left)], left[peakBin(left)] + right[peakBin(left)], 1e-4);
    timer.setTime(1500);
    timer.GetDirectSoundData(Timer::LEFT, 512, left.data());
    EXPECT_NEAR(peakBin(left), 4000 / 43.07, 1.5);
    // The same time gives the same spectrum, whatever was asked before.
    std::vector<float> again(512);
    timer.GetDirectSoundData(Timer::RIGHT, 512, right.data());
    timer.GetDirectSoundData(Timer::LEFT, 512, again.data());
    EXPECT_EQ(left, again);
    // At the music's end nothing is heard any more.
    timer.setTime(2000);
    timer.GetDirectSoundData(Timer::SUM, 512, sum.data());
    EXPECT_EQ(*std::max_element(sum.begin(), sum.end()), 0.0f);
}

TEST_F(SteppedTimerTest, WithoutMusicOrWithABadFile) {
    SteppedTimer silent("", 20);
    ASSERT_TRUE(silent.init());
    EXPECT_EQ(silent.getEndTime(), 600000u);
    std::vector<float> values(64, 1.0f);
    silent.GetDirectSoundData(Timer::AVERAGE, 64, values.data());
    EXPECT_EQ(values, std::vector<float>(64, 0.0f));

    dir.write("resources/sound/broken.mp3", std::string(3000, 'x'));
    for (const char* file : {"resources/sound/missing.mp3", "resources/sound/broken.mp3"}) {
        SteppedTimer timer(file, 20);
        EXPECT_FALSE(timer.init()) << file;
        EXPECT_NE(timer.getMessage().find(file), std::string::npos) << timer.getMessage();
    }
}
