/*
 * Tests the FMOD_* C functions of SoundSystem with an SDL audio driver chosen through environment
 * variables. The tests cover sounds created from a path and from memory, error codes for calls
 * made out of order, bad arguments and null handles, and the exact samples written by the disk
 * driver after a seek. They also check that the spectrum is silent once the end is heard, and that
 * playback keeps real time when no audio device opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ToneMp3.h"
#include "support/TempDir.h"
#include "sound/Mp3Decoder.h"
#include "sound/SoundSystem.h"

namespace {
// SDL's audio driver choice for one test. The disk driver writes what it plays to `file` and
// sleeps `delay` ms per 1024-frame buffer (23 is about real time).
struct AudioDriver {
    // setenv overwrites values left by an earlier test. The object must exist before openSystem so
    // that audio initialization sees these variables, and the destructor unsets them for later
    // tests.
    AudioDriver(const char* driver, const std::string& file = "", const char* delay = "23") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", delay, 1);
    }
    ~AudioDriver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

// Opens 32 channels. A failure is reported by EXPECT and does not stop the test, so the returned
// pointer may be null.
FMOD_SYSTEM* openSystem(FMOD_INITFLAGS flags = 0) {
    FMOD_SYSTEM* system = nullptr;
    EXPECT_EQ(FMOD_System_Create(&system), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(system, 32, flags, nullptr), FMOD_OK);
    return system;
}

FMOD_SOUND* soundFromMemory(FMOD_SYSTEM* system, const std::string& bytes, FMOD_RESULT& result) {
    // FMOD_OPENMEMORY needs the byte count in info.length and a set cbsize. The result comes back
    // through the out-parameter so callers can check why a null sound was returned.
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(bytes.size());
    FMOD_SOUND* sound = nullptr;
    result = FMOD_System_CreateSound(system, bytes.data(), FMOD_SOFTWARE | FMOD_OPENMEMORY, &info, &sound);
    return sound;
}

unsigned int positionMs(FMOD_CHANNEL* channel) {
    // A sentinel start value makes a call that writes nothing show up as a wrong position.
    unsigned int ms = 12345678;
    EXPECT_EQ(FMOD_Channel_GetPosition(channel, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    return ms;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

TEST(SoundSystem, CreatesSoundsFromMemoryAndFromAPath) {
    TempDir dir;
    AudioDriver driver("disk", dir.path() + "/out.raw");
    const std::string mp3 = toneMp3(dir.path(), "t.mp3", Tone());
    ASSERT_FALSE(mp3.empty());
    FMOD_SYSTEM* system = openSystem();
    FMOD_SOUND* fromPath = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, mp3.c_str(), FMOD_SOFTWARE, nullptr, &fromPath), FMOD_OK);
    FMOD_RESULT result;
    FMOD_SOUND* fromMemory = soundFromMemory(system, readWholeFile(mp3), result);
    ASSERT_EQ(result, FMOD_OK);
    for (FMOD_SOUND* s : {fromPath, fromMemory}) {
        unsigned int ms = 0;
        EXPECT_EQ(FMOD_Sound_GetLength(s, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(ms, 2000u);
    }
    // Only fromMemory is released here; releasing the system must free fromPath too.
    EXPECT_EQ(FMOD_Sound_Release(fromMemory), FMOD_OK);
    EXPECT_EQ(FMOD_System_Release(system), FMOD_OK) << "frees the sound still held";
}

TEST(SoundSystem, ReportsErrorsInsteadOfFailingLater) {
    TempDir dir;
    AudioDriver driver("disk", dir.path() + "/out.raw");
    FMOD_SYSTEM* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    // The non-null start value shows that a failed CreateSound clears the output pointer.
    FMOD_SOUND* sound = reinterpret_cast<FMOD_SOUND*>(1);
    EXPECT_EQ(FMOD_System_CreateSound(system, "x.mp3", 0, nullptr, &sound), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(FMOD_System_Init(system, 0, 0, nullptr), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(FMOD_System_Init(system, 32, 0, nullptr), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(system, 32, 0, nullptr), FMOD_ERR_INITIALIZED);

    EXPECT_EQ(FMOD_System_CreateSound(system, (dir.path() + "/missing.mp3").c_str(), 0, nullptr, &sound),
              FMOD_ERR_FILE_NOT_FOUND);
    const std::string garbage(5000, 'x');
    FMOD_RESULT result;
    EXPECT_EQ(soundFromMemory(system, garbage, result), nullptr);
    EXPECT_EQ(result, FMOD_ERR_FORMAT);
    EXPECT_STRNE(FMOD_System_GetLastError(system), "") << "says why";
    // FMOD_OPENMEMORY without an info struct gives no length, so the call is refused.
    EXPECT_EQ(FMOD_System_CreateSound(system, garbage.data(), FMOD_OPENMEMORY, nullptr, &sound), FMOD_ERR_INVALID_PARAM)
        << "memory without its length";

    unsigned int value = 0;
    bool flag = false;
    float spectrum[64];
    // A null handle gives FMOD_ERR_INVALID_HANDLE, and so does channel index -2 passed to
    // PlaySound.
    for (FMOD_RESULT r : {FMOD_Channel_SetPaused(nullptr, false), FMOD_Channel_GetPosition(nullptr, &value, 1),
                          FMOD_Channel_SetPosition(nullptr, 0, 1), FMOD_Channel_IsPlaying(nullptr, &flag),
                          FMOD_Channel_Stop(nullptr), FMOD_Channel_GetSpectrum(nullptr, spectrum, 64, 0, 2),
                          FMOD_Sound_GetLength(nullptr, &value, 1), FMOD_Sound_Release(nullptr),
                          FMOD_System_Update(nullptr), FMOD_System_Release(nullptr),
                          FMOD_System_PlaySound(system, -2, nullptr, true, nullptr)})
        EXPECT_EQ(r, FMOD_ERR_INVALID_HANDLE);

    const std::string mp3 = toneMp3(dir.path(), "t.mp3", Tone());
    ASSERT_EQ(FMOD_System_CreateSound(system, mp3.c_str(), 0, nullptr, &sound), FMOD_OK);
    FMOD_CHANNEL* channel = nullptr;
    // Index 32 is one past the 32 channels opened; FMOD_CHANNEL_REUSE is accepted.
    EXPECT_EQ(FMOD_System_PlaySound(system, 32, sound, true, &channel), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &channel), FMOD_OK);
    // 2001 ms is past the 2000 ms sound.
    EXPECT_EQ(FMOD_Channel_SetPosition(channel, 2001, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_PARAM);
    // Offset 2 is past the two stereo channels, 0 and 1.
    EXPECT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 64, 2, 2), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 64, 0, 1), FMOD_ERR_INVALID_PARAM) << "Hamming only";
    EXPECT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 8193, 0, 2), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
}

// What the device was given, from the seek position on, is exactly the decoded music.
TEST(SoundSystem, DeviceReceivesTheDecodedSamplesFromTheSeekPosition) {
    TempDir dir;
    const std::string raw = dir.path() + "/out.raw";
    Tone tone;
    tone.leftHz = 440;
    tone.rightHz = 660;
    const std::string mp3 = toneMp3(dir.path(), "t.mp3", tone);
    ASSERT_FALSE(mp3.empty());
    PcmData decoded;
    std::string error;
    const std::string bytes = readWholeFile(mp3);
    ASSERT_TRUE(Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded, error));
    {
        // The block scope releases the system and unsets the driver variables before out.raw is
        // read.
        AudioDriver driver("disk", raw, "1");  // about 20 times real time
        FMOD_SYSTEM* system = openSystem();
        FMOD_SOUND* sound = nullptr;
        ASSERT_EQ(FMOD_System_CreateSound(system, mp3.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
        FMOD_CHANNEL* channel = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &channel), FMOD_OK);
        sleepMs(30);
        EXPECT_EQ(positionMs(channel), 0u) << "starts paused";
        ASSERT_EQ(FMOD_Channel_SetPosition(channel, 500, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(positionMs(channel), 500u);
        ASSERT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
        bool playing = true;
        // Polls for up to 300 × 10 ms = 3 s, enough for the 1.5 s left at about 20 times real
        // time.
        for (int i = 0; i < 300 && playing; ++i) {
            sleepMs(10);
            FMOD_Channel_IsPlaying(channel, &playing);
        }
        EXPECT_FALSE(playing) << "reaches the end";
        EXPECT_EQ(positionMs(channel), 2000u);
        EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
    }
    const std::string written = readWholeFile(raw);
    const int16_t* out = reinterpret_cast<const int16_t*>(written.data());
    // The output is read as interleaved 16-bit stereo, 4 bytes a frame. Leading all-zero frames,
    // written while paused, are skipped.
    const size_t outFrames = written.size() / 4;
    size_t first = 0;
    while (first < outFrames && out[2 * first] == 0 && out[2 * first + 1] == 0)
        ++first;
    // 500 ms at 44.1 kHz. At that frame both tones are at a whole number of cycles (220 and 330),
    // so the decoded frame may read zero in both channels. Zero frames are skipped on this side
    // too, to line up with the output.
    const size_t seek = 22050;
    size_t expectedFirst = seek;
    while (decoded.samples[2 * expectedFirst] == 0 && decoded.samples[2 * expectedFirst + 1] == 0)
        ++expectedFirst;
    const size_t count = decoded.frames() - expectedFirst;
    ASSERT_GE(outFrames, first + count) << "the whole rest of the music was written";
    // From that point on, the device must have received the decoded samples byte for byte.
    EXPECT_EQ(0, std::memcmp(out + 2 * first, &decoded.samples[2 * expectedFirst], count * 4));
    for (size_t i = first + count; i < outFrames; ++i)
        ASSERT_EQ(out[2 * i], 0) << "silence after the end";
}

// Once the end has been heard nothing plays: the spectrum reads silence, not the last samples.
TEST(SoundSystem, SpectrumIsSilentOnceTheEndIsHeard) {
    TempDir dir;
    AudioDriver driver("disk", dir.path() + "/out.raw", "1");  // about 20 times real time
    const std::string mp3 = toneMp3(dir.path(), "t.mp3", Tone());
    FMOD_SYSTEM* system = openSystem();
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, mp3.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &channel), FMOD_OK);
    // Seeking 100 ms before the end while still paused lets the spectrum read the tone without
    // playing it.
    ASSERT_EQ(FMOD_Channel_SetPosition(channel, 1900, FMOD_TIMEUNIT_MS), FMOD_OK);
    float spectrum[64];
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 64, 0, FMOD_WINDOW_HAMMING), FMOD_OK);
    EXPECT_GT(*std::max_element(spectrum, spectrum + 64), 0.2f) << "the tone, paused near the end";
    ASSERT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
    bool playing = true;
    for (int i = 0; i < 300 && playing; ++i) {
        sleepMs(10);
        FMOD_Channel_IsPlaying(channel, &playing);
    }
    ASSERT_FALSE(playing);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 64, 0, FMOD_WINDOW_HAMMING), FMOD_OK);
    // After the end, every value must be exactly zero.
    EXPECT_EQ(*std::max_element(spectrum, spectrum + 64), 0.0f);
    EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
}

TEST(SoundSystem, WithoutAnAudioDevicePlaysSilentlyInRealTime) {
    TempDir dir;
    // This driver name cannot open, so the system runs without a device.
    AudioDriver driver("no-such-driver");
    const std::string mp3 = toneMp3(dir.path(), "t.mp3", Tone());
    testing::internal::CaptureStdout();
    FMOD_SYSTEM* system = openSystem();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("no audio device"), std::string::npos) << log;
    // Exactly one line is printed, and it must say there is no audio device.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, mp3.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &channel), FMOD_OK);
    sleepMs(100);
    EXPECT_EQ(positionMs(channel), 0u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
    sleepMs(300);
    const unsigned int elapsed = static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    // With no device, the position follows the wall clock to within 30 ms.
    EXPECT_NEAR(positionMs(channel), elapsed, 30.0);
    float spectrum[256];
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum, 256, 0, FMOD_WINDOW_HAMMING), FMOD_OK);
    // 256 values cover 0 to 22050 Hz, about 86.1 Hz each, so the 1000 Hz tone peaks in value
    // round(1000 × 512 / 44100) = round(11.61) = 12. The spectrum is computed even though nothing
    // is heard.
    EXPECT_EQ(std::max_element(spectrum, spectrum + 256) - spectrum, std::lround(1000 * 512 / 44100.0));
    EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
}
