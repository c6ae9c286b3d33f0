#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "tests/sound/ToneMp3.h"
#include "demosys/timing/FMODTimer.h"
#include "krvutils/KRVIO.h"
#include "support/ResourceDirTest.h"

namespace {
const std::string kMusic = "resources/sound/tone.mp3";

// Runs in a fresh working directory holding a two-second tone (1 kHz, left at half and right at
// a quarter of full scale) as a loose file and packed in resources.7z; sound goes to SDL's disk
// driver at about real-time pace.
class FMODTimerTest : public ResourceDirTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ResourceDirTest::SetUp());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir.path() + "/out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "23", 1);
        dir.write("resources/sound/broken.mp3", std::string(3000, 'x'));
        Tone tone;
        tone.rightAmplitude = 0.25;
        dir.write("tone.wav", toneWav(tone));
        ASSERT_EQ(std::system(("lame --quiet --cbr -b 192 tone.wav " + kMusic).c_str()), 0);
        ASSERT_EQ(std::system(("7z a -ms=off resources.7z " + kMusic + " >/dev/null").c_str()), 0);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        ResourceDirTest::TearDown();
    }
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int peakBin(const std::vector<float>& s) { return int(std::max_element(s.begin(), s.end()) - s.begin()); }
}  // namespace

TEST_F(FMODTimerTest, PlaysPausesAndSeeksWithTheClockOnTheMusic) {
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    FMODTimer timer(kMusic, 20);
    ASSERT_TRUE(timer.init()) << timer.getMessage();
    EXPECT_EQ(timer.getEndTime(), 2000u);
    EXPECT_EQ(timer.getEndRow(), 40u);
    ASSERT_NE(timer.getSoundChannel(), nullptr);
    sleepMs(60);
    EXPECT_TRUE(timer.isPaused());
    EXPECT_EQ(timer.getTime(), 0u);
    EXPECT_EQ(timer.getFMODTime(), 0u) << "the music waits, paused at 0";

    timer.setTime(500);
    EXPECT_EQ(timer.getFMODTime(), 500u);
    EXPECT_EQ(timer.getTime(), 500u);
    timer.play();
    sleepMs(200);
    timer.updateSystem();
    EXPECT_NEAR(timer.getTime(), 700.0, 60.0);
    // The music heard is where the clock is, within a frame at 60 fps (the median shrugs off a stall
    // of a loaded machine; reading the two is not one step, so a busy machine adds a few ms).
    std::vector<int> offsets;
    for (int i = 0; i < 5; ++i, sleepMs(20))
        offsets.push_back(int(timer.getFMODTime()) - int(timer.getTime()));
    std::nth_element(offsets.begin(), offsets.begin() + 2, offsets.end());
    EXPECT_LE(std::abs(offsets[2]), 16) << offsets[2];

    timer.pause();
    const unsigned int frozen = timer.getTime();
    sleepMs(100);
    EXPECT_EQ(timer.getTime(), frozen);
    EXPECT_LE(std::abs(int(timer.getFMODTime()) - int(frozen)), 50) << "resumes near the frozen clock";
    timer.setRow(30);
    EXPECT_EQ(timer.getTime(), 1500u);
    EXPECT_EQ(timer.getFMODTime(), 1500u);
    timer.updateSDLTime(100);
    EXPECT_EQ(timer.getTime(), 100u);
    EXPECT_EQ(timer.getFMODTime(), 1500u) << "updateSDLTime leaves the music alone";
    EXPECT_TRUE(timer.dispose());
    EXPECT_TRUE(timer.dispose()) << "twice is harmless";
}

// A time past the music's end (the tone is 2 s): the music falls silent and the clock runs on by
// itself, whether it was set there playing or paused, and a pause there resumes where it stood.
// Set back within the music, the music plays again and the clock waits for it, as after any seek.
TEST_F(FMODTimerTest, PastTheMusicsEndTheClockRunsOnByItself) {
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    FMODTimer timer(kMusic, 20);
    ASSERT_TRUE(timer.init()) << timer.getMessage();
    using Steady = std::chrono::steady_clock;
    // Frames at about 50 a second for `ms`; how far the clock moved against real time.
    auto runFrames = [&timer](int ms, unsigned int from) {
        const auto start = Steady::now();
        while (Steady::now() - start < std::chrono::milliseconds(ms)) {
            timer.updateSystem();
            sleepMs(20);
        }
        timer.updateSystem();
        const double elapsed = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        return double(timer.getTime()) - double(from) - elapsed;
    };
    auto musicPlays = [&timer] {
        bool playing = false;
        FMOD_Channel_IsPlaying(timer.getSoundChannel(), &playing);
        return playing;
    };
    timer.setTime(500);
    timer.play();
    runFrames(100, 500);

    timer.setTime(2500);
    EXPECT_EQ(timer.getTime(), 2500u);
    EXPECT_NEAR(runFrames(300, 2500), 0.0, 60.0) << "set past the end while playing";
    EXPECT_FALSE(musicPlays()) << "the music went on from " << timer.getFMODTime();

    timer.pause();
    const unsigned int stood = timer.getTime();
    sleepMs(100);
    timer.play();
    EXPECT_NEAR(timer.getTime(), stood, 30.0) << "resumes where it stood, not at the music's end";
    EXPECT_NEAR(runFrames(200, stood), 0.0, 60.0);

    timer.pause();
    timer.setTime(3000);
    EXPECT_EQ(timer.getTime(), 3000u);
    timer.play();
    EXPECT_NEAR(runFrames(200, 3000), 0.0, 60.0) << "set past the end while paused";
    EXPECT_FALSE(musicPlays());

    timer.setTime(1000);
    EXPECT_EQ(timer.getFMODTime(), 1000u);
    sleepMs(10);
    EXPECT_EQ(timer.getTime(), 1000u) << "waits for the music to be heard, as anywhere within it";
    runFrames(200, 1000);
    EXPECT_TRUE(musicPlays());
    EXPECT_GT(timer.getTime(), 1000u);
}

TEST_F(FMODTimerTest, SpectrumOfEachChannelPeaksAtOneKilohertz) {
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    FMODTimer timer(kMusic, 20);
    ASSERT_TRUE(timer.init()) << timer.getMessage();
    timer.setTime(500);
    timer.play();
    sleepMs(200);
    struct Case { Timer::SoundChannel channel; float level; };
    const int count = 256;
    const int bin = static_cast<int>(std::lround(1000.0 * 2 * count / 44100));
    for (Case c : {Case{Timer::LEFT, 0.5f}, Case{Timer::RIGHT, 0.25f}, Case{Timer::SUM, 0.75f}, Case{Timer::AVERAGE, 0.375f}}) {
        std::vector<float> s(count + 1, -1.0f);
        timer.GetDirectSoundData(c.channel, count, s.data());
        EXPECT_EQ(s[count], -1.0f) << "exactly count values";
        s.pop_back();
        EXPECT_EQ(peakBin(s), bin) << c.channel;
        // Between two bins a Hamming window reads 0.8 to 1.0 of the level.
        EXPECT_GT(s[bin], 0.75f * c.level) << c.channel;
        EXPECT_LT(s[bin], 1.05f * c.level) << c.channel;
    }
    std::vector<float> left(64), right(64), average(65, -1.0f);
    timer.pause();  // the same samples for the three reads
    timer.GetDirectSoundData(Timer::LEFT, 64, left.data());
    timer.GetDirectSoundData(Timer::RIGHT, 64, right.data());
    timer.GetDirectSoundData(Timer::AVERAGE, 64, average.data());
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ(average[i], (left[i] + right[i]) * 0.5f) << i;
    EXPECT_EQ(average[64], -1.0f);
    std::vector<float> untouched(16, -1.0f);
    timer.GetDirectSoundData(static_cast<Timer::SoundChannel>(7), 16, untouched.data());
    timer.GetDirectSoundData(Timer::SUM, 0, untouched.data());
    EXPECT_EQ(untouched[0], -1.0f);
    std::vector<float> huge(9000, -1.0f);
    timer.GetDirectSoundData(Timer::SUM, 9000, huge.data());
    EXPECT_EQ(huge[8192], -1.0f) << "cut to the spectrum buffers' size";
}

TEST_F(FMODTimerTest, LoadsFromTheArchive) {
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);
    ASSERT_EQ(std::remove(kMusic.c_str()), 0);
    FMODTimer timer(kMusic, 20);
    ASSERT_TRUE(timer.init()) << timer.getMessage();
    EXPECT_EQ(timer.getEndTime(), 2000u);
}

TEST_F(FMODTimerTest, FailedLoadsSayWhyAndFreeTheDevice) {
    // Two streams back to back, the second at half the rate.
    Tone low;
    low.rate = 22050;
    dir.write("low.wav", toneWav(low));
    ASSERT_EQ(std::system("lame --quiet --cbr -b 64 low.wav low.mp3"), 0);
    dir.write("resources/sound/tworates.mp3", readWholeFile(kMusic) + readWholeFile("low.mp3"));
    struct Case { int mode; const char* file; const char* log; const char* message; };
    for (Case c : {Case{KRVIO::KRV_RESOURCES_7Z, "resources/sound/missing.mp3", "Error code: 0\n",
                        "FMOD Init : Failed to load soundfile from archive!"},
                   Case{KRVIO::KRV_RESOURCES_FLAT, "resources/sound/missing.mp3",
                        "Failed to create sound sysmte sound! Error code: ", "FMOD Init : Failed to load soundfile!"},
                   Case{KRVIO::KRV_RESOURCES_FLAT, "resources/sound/broken.mp3",
                        "Failed to create sound sysmte sound! Error code: ", "FMOD Init : Failed to load soundfile!"},
                   Case{KRVIO::KRV_RESOURCES_FLAT, "resources/sound/tworates.mp3",
                        "Sound file 'resources/sound/tworates.mp3': the sample rate changes from 44100 Hz to 22050 Hz",
                        "FMOD Init : Failed to load soundfile!"}}) {
        KRVIO::destroy();
        KRVIO::init(c.mode);
        testing::internal::CaptureStdout();
        {
            FMODTimer timer(c.file, 20);
            EXPECT_FALSE(timer.init());
            EXPECT_EQ(timer.getMessage(), c.message);
        }
        // The next timer gets the audio device: the failed one released it.
        FMODTimer next(kMusic, 20);
        next.init();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(log.find("no audio device"), std::string::npos) << log;
    }
}
