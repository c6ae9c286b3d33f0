/*
 * Tests Mp3Decoder::decode on MP3s that the lame command encodes from generated tones in a
 * temporary directory. The tests cover exact frame counts for stereo, mono and 22.05 kHz input,
 * refusal of inputs without audio, partial decoding of damaged or truncated streams, and refusal
 * of a sample-rate change between streams.
 */
#include <gtest/gtest.h>

#include <string>

#include "ToneMp3.h"
#include "support/TempDir.h"
#include "sound/Mp3Decoder.h"

namespace {
bool decode(const std::string& bytes, PcmData& pcm, std::string& error) {
    // Passes the string's bytes to decode's pointer-and-length interface.
    return Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pcm, error);
}
}  // namespace

TEST(Mp3Decoder, DecodesExactLengthsRatesAndMonoAsStereo) {
    TempDir dir;
    struct Case { Tone tone; size_t frames; unsigned int ms; };
    Tone mono;
    mono.channels = 1;
    mono.seconds = 1.0;
    Tone low;
    low.rate = 22050;
    low.seconds = 1.5;
    // Expected frames are seconds times rate: 2 × 44100 = 88200, 1 × 44100 = 44100, and 1.5 ×
    // 22050 = 33075.
    for (const Case& c : {Case{Tone(), 88200, 2000}, Case{mono, 44100, 1000}, Case{low, 33075, 1500}}) {
        const std::string mp3 = toneMp3(dir.path(), "t.mp3", c.tone);
        ASSERT_FALSE(mp3.empty()) << "lame failed";
        PcmData pcm;
        std::string error;
        ASSERT_TRUE(decode(readWholeFile(mp3), pcm, error)) << error;
        EXPECT_EQ(pcm.rate, c.tone.rate);
        EXPECT_EQ(pcm.frames(), c.frames) << "gapless: exactly the frames encoded";
        EXPECT_EQ(pcm.lengthMs(), c.ms);
        if (c.tone.channels == 1) {
            for (size_t i = 0; i < pcm.frames(); ++i)
                ASSERT_EQ(pcm.samples[2 * i], pcm.samples[2 * i + 1]) << i;
        }
    }
}

TEST(Mp3Decoder, RejectsDataWithoutAudio) {
    TempDir dir;
    const std::string mp3 = readWholeFile(toneMp3(dir.path(), "t.mp3", Tone()));
    ASSERT_FALSE(mp3.empty());
    std::string noise;
    unsigned int x = 12345;
    for (int i = 0; i < 65536; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    struct Case { const char* what; std::string bytes; };
    for (const Case& c : {Case{"empty", ""}, Case{"text", std::string(2000, 'a') + "not audio"},
                          Case{"zeros", std::string(65536, '\0')}, Case{"noise", noise},
                          Case{"header frame only", mp3.substr(0, 400)}}) {
        PcmData pcm;
        // rate is preset to 1 so the check below shows that a failed decode resets it to 0.
        pcm.rate = 1;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, pcm, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(pcm.frames(), 0u) << c.what;
        EXPECT_EQ(pcm.rate, 0) << c.what;
    }
}

TEST(Mp3Decoder, DamagedOrCutStreamsDecodeWhatIsLeft) {
    TempDir dir;
    const std::string mp3 = readWholeFile(toneMp3(dir.path(), "t.mp3", Tone()));
    std::string damaged = mp3;
    // Overwrites 3000 bytes starting a third of the way in with a byte pattern that is not MP3
    // data.
    for (size_t i = mp3.size() / 3; i < mp3.size() / 3 + 3000; ++i)
        damaged[i] = static_cast<char>(i * 7);
    for (const std::string& bytes : {damaged, mp3.substr(0, mp3.size() / 2)}) {
        PcmData pcm;
        std::string error;
        ASSERT_TRUE(decode(bytes, pcm, error)) << error;
        EXPECT_GT(pcm.frames(), 20000u);
        // The upper bound is the full 88200 frames plus one MP3 frame of 1152 samples.
        EXPECT_LE(pcm.frames(), 88200u + 1152u);
    }
}

// Two streams back to back, 44.1 kHz then 22.05 kHz: decoded as one, the first part would play at
// half speed.
TEST(Mp3Decoder, RefusesASampleRateChangeMidway) {
    TempDir dir;
    Tone high, low;
    high.seconds = low.seconds = 1.0;
    low.rate = 22050;
    const std::string a = readWholeFile(toneMp3(dir.path(), "a.mp3", high));
    const std::string b = readWholeFile(toneMp3(dir.path(), "b.mp3", low));
    ASSERT_FALSE(a.empty() || b.empty());
    PcmData pcm;
    std::string error;
    EXPECT_FALSE(decode(a + b, pcm, error));
    // The error must name both rates, and nothing may be kept.
    EXPECT_NE(error.find("from 44100 Hz to 22050 Hz"), std::string::npos) << error;
    EXPECT_EQ(pcm.frames(), 0u);
}
