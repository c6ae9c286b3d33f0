// The soundtrack renderer: reading the composition (and saying where it is wrong), arranging it
// into notes, the meters and the limiter, and a short excerpt of the real song rendered twice
// and encoded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sound/FrequencyAnalyser.h"
#include "sound/Mp3Decoder.h"
#include "support/TempDir.h"
#include "tools/compose/Arranger.h"
#include "tools/compose/AudioFile.h"
#include "tools/compose/Composition.h"
#include "tools/compose/LoudnessMeter.h"
#include "tools/compose/Mastering.h"
#include "tools/compose/Renderer.h"

namespace {

const char* const kFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const std::string kMusic = std::string(KRV_SOURCE_DIR) + "/production/content/music";

// A two-section song: a drum bar, then a bass line on a chord and a melody a tone up.
std::map<std::string, std::string> tinySong() {
    return {
        {"song.txt", "tempo 150\nkey A minor\n"},
        {"instruments.txt",
         "drum kick 36\n"
         "kit gm bank 128 program 0\n"
         "bass gm program 38 octave 2 gate 1\n"
         "lead saw octave 4 gate 0.5\n"},
        {"patterns.txt",
         "pattern beat drums\n  kick x...x...x...x...\n"
         "pattern roots chord steps 4\n  1 - 5 8'\n"
         "pattern tune scale steps 2   # C#, sharp third\n  3# 7'\n"},
        {"arrangement.txt",
         "section a\n  kit beat\n"
         "section b\n  transpose 2\n  chords Am G\n  bass roots\n  lead . tune\n"},
        {"sections.txt", "00:00.000 0 a\n00:01.600 1 b   # comment\n00:04.800 3 end\n"},
    };
}

std::string writeSong(const TempDir& dir, std::map<std::string, std::string> files) {
    for (const auto& f : files)
        dir.write("music/" + f.first, f.second);
    return dir.path() + "/music";
}

std::string loadError(std::map<std::string, std::string> files) {
    TempDir dir;
    try {
        Composition::load(writeSong(dir, files));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Composition, FaultsNameTheFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"sections.txt", "00:00.000 0 a\n00:01.700 1 b\n00:04.800 3 end\n", "sections.txt:2: bar 1 starts at 1600 ms"},
        {"sections.txt", "00:00.000 0 a\n00:01.600 1 b\n", "must list at least one section and end with \"end\""},
        {"sections.txt", "00:00.000 0 a\n00:01.600 1 c\n00:04.800 3 end\n", "sections.txt:2: section \"c\" is not in"},
        {"patterns.txt", "pattern beat drums\n  kick x...x...x\n", "patterns.txt:1: pattern \"beat\" is not a whole number"},
        {"patterns.txt", "pattern beat drums\n  snare x...\n", "patterns.txt:2: unknown drum \"snare\""},
        {"patterns.txt", "pattern t scale\n  - 1\n", "patterns.txt:2: \"-\" holds nothing"},
        {"arrangement.txt", "section a\n  kit beat*0\n", "arrangement.txt:2: bad repeat count"},
        {"arrangement.txt", "section a\n  bass beat\nsection b\n  kit beat\n", "does not suit instrument \"bass\""},
        {"arrangement.txt", "section a\n  kit beat\nsection b\n  chords Hm\n", "arrangement.txt:4: unknown chord \"Hm\""},
        {"arrangement.txt", "section a\n  kit beat fade -3\n", "arrangement.txt:2: expected: fade FROM TO"},
        {"arrangement.txt", "section a\n  bass roots\n  chords Am\n", "arrangement.txt:2: pattern \"roots\" needs chords"},
        {"instruments.txt", "hiss noise gain -3\n", "instruments.txt:1: a noise voice needs a filter and a shape"},
    };
    EXPECT_EQ(loadError(tinySong()), "");
    for (const Case& c : cases) {
        auto files = tinySong();
        files[c.file] = c.text;
        EXPECT_NE(loadError(files).find(c.expected), std::string::npos) << c.file << ": " << loadError(files);
    }
    auto missing = tinySong();
    missing.erase("patterns.txt");
    EXPECT_NE(loadError(missing).find("patterns.txt: cannot be read"), std::string::npos);
}

TEST(Arranger, PlacesNotesOnTheGridWithChordsKeyAndTransposition) {
    TempDir dir;
    const Composition c = Composition::load(writeSong(dir, tinySong()));
    const Arrangement a = Arranger::arrange(c, 44100);
    ASSERT_EQ(a.frames, 3 * 70560);  // the "end" row: 4.8 s
    std::vector<std::vector<int64_t>> notes;  // instrument, start frame, length, key
    for (const NoteEvent& n : a.notes)
        notes.push_back({n.instrument, n.start, n.length, n.key});
    const int64_t q = 17640;  // a beat
    const std::vector<std::vector<int64_t>> expected = {
        {0, 0, 4410, 36}, {0, q, 4410, 36}, {0, 2 * q, 4410, 36}, {0, 3 * q, 4410, 36},  // the first beat on frame 0
        // bar 1, Am a tone up (B minor): root held two steps, fifth, root two octaves up ("8'")
        {1, 4 * q, 2 * q, 36 + 9 + 2}, {1, 6 * q, q, 36 + 16 + 2}, {1, 7 * q, q, 36 + 9 + 24 + 2},
        // bar 2, G a tone up; the lead after its bar of rest: degree 3 sharpened, 7 an octave up, gate 0.5
        {1, 8 * q, 2 * q, 36 + 7 + 2}, {2, 8 * q, q, 60 + 9 + 3 + 1 + 2},
        {1, 10 * q, q, 36 + 14 + 2}, {2, 10 * q, q, 60 + 9 + 10 + 12 + 2},
        {1, 11 * q, q, 36 + 7 + 24 + 2},
    };
    EXPECT_EQ(notes, expected);
    EXPECT_TRUE(a.notes[0].kick);
    EXPECT_FALSE(a.notes[4].kick);
}

TEST(LoudnessMeter, ReadsAReferenceSineAndItsTruePeakBetweenSamples) {
    // A 1 kHz sine at -20 dBFS in both channels reads -20 LUFS; a sine at a quarter of the rate,
    // sampled 45 degrees off its crests, peaks 3 dB above its largest sample.
    std::vector<float> sine(2 * 44100 * 3), quarter(2 * 4410);
    for (size_t f = 0; f < sine.size() / 2; ++f)
        sine[2 * f] = sine[2 * f + 1] = static_cast<float>(0.1 * std::sin(2 * M_PI * 1000 * f / 44100.0));
    for (size_t f = 0; f < quarter.size() / 2; ++f)
        quarter[2 * f] = quarter[2 * f + 1] = static_cast<float>(0.5 * std::sin(M_PI / 2 * f + M_PI / 4));
    EXPECT_NEAR(LoudnessMeter(sine.data(), 44100 * 3, 44100).integrated(), -20.0, 0.1);
    EXPECT_NEAR(LoudnessMeter::truePeakDb(quarter.data(), 4410), 20 * std::log10(0.5), 0.2);

    // Silence has no loudness and a steady tone no range.
    std::vector<float> silence(2 * 44100);
    EXPECT_TRUE(std::isinf(LoudnessMeter(silence.data(), 44100, 44100).integrated()));
    EXPECT_NEAR(LoudnessMeter(sine.data(), 44100 * 3, 44100).range(), 0.0, 0.1);
}

// The broadcast tools' meter in ffmpeg reads the same figures off a programme of noise, tones,
// a silence (gated out), bursts and a high inter-sample peak, written as a WAV.
TEST(LoudnessMeter, AgreesWithFfmpegsMeter) {
    const int rate = 44100;
    std::vector<float> s(2 * 24 * rate);
    // Noise mostly below 4 kHz: meters oversample differently near the Nyquist frequency, where
    // music has little.
    uint32_t state = 3;
    double low1 = 0, low2 = 0;
    auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        low1 += 0.4 * (static_cast<int>(state >> 8) / double(1 << 24) - 0.5 - low1);
        low2 += 0.4 * (low1 - low2);
        return 2 * low2;
    };
    for (size_t f = 0; f < s.size() / 2; ++f) {
        const double t = double(f) / rate;
        double l = 0, r = 0;
        if (t < 6)
            l = r = 0.1 * noise();
        else if (t < 12) {
            l = 0.3 * std::sin(2 * M_PI * 1000 * t);
            r = 0.2 * std::sin(2 * M_PI * 5000 * t);
        } else if (t >= 14 && t < 23.5) {
            l = (0.5 + 0.5 * std::sin(2 * M_PI * 4 * t)) * 0.6 * noise();
            r = 0.5 * l;
        } else if (t >= 23.6 && t < 23.9) {
            // Three eighths of the rate (16.5 kHz, where oversampling filters differ), sampled
            // 22.5 degrees off its crests: it peaks 0.7 dB above its samples; faded in and out, so
            // that no edge overshoots.
            const double fade = std::min(1.0, std::min(t - 23.6, 23.9 - t) / 0.05);
            l = r = 0.9 * (0.5 - 0.5 * std::cos(M_PI * fade)) * std::sin(3 * M_PI / 4 * double(f) + M_PI / 8);
        }
        s[2 * f] = static_cast<float>(l);
        s[2 * f + 1] = static_cast<float>(r);
    }
    TempDir dir;
    const std::string wav = dir.path() + "/programme.wav";
    AudioFile::writeWav(wav, s, rate);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -nostats -i '" + wav + "' -filter_complex ebur128=peak=true -f null - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, double> theirs;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char name[16];
        double value = 0;
        if (std::sscanf(line, " %15[A-Za-z]: %lf", name, &value) == 2)
            theirs[name] = value;  // the summary comes last
    }
    ASSERT_EQ(pclose(pipe), 0) << command;
    ASSERT_EQ(theirs.count("I") + theirs.count("LRA") + theirs.count("Peak"), 3u);
    const LoudnessMeter ours(s.data(), 24 * rate, rate);
    // ffmpeg prints one decimal.
    EXPECT_NEAR(ours.integrated(), theirs["I"], 0.1 + 0.05);
    EXPECT_NEAR(ours.range(), theirs["LRA"], 0.2 + 0.05);
    EXPECT_NEAR(LoudnessMeter::truePeakDb(s.data(), 24 * rate), theirs["Peak"], 0.2 + 0.05);
    EXPECT_NEAR(LoudnessMeter::truePeakDb(s.data(), 24 * rate), 20 * std::log10(0.9), 0.05);
}

TEST(Mastering, LimiterHoldsTruePeaksUnderTheCeilingAndLeavesQuietPartsAlone) {
    std::vector<float> s(2 * 44100);
    for (size_t f = 0; f < s.size() / 2; ++f) {
        const double loud = f >= 22050 && f < 24255 ? 3.0 : 0.2;  // a burst far over full scale
        s[2 * f] = static_cast<float>(loud * std::sin(2 * M_PI * 5000 * f / 44100.0));
        s[2 * f + 1] = static_cast<float>(loud * std::sin(2 * M_PI * 7000 * f / 44100.0));
    }
    const std::vector<float> before = s;
    Mastering::limit(s, 44100, -1.0);
    EXPECT_LE(LoudnessMeter::truePeakDb(s.data(), 44100), -1.0 + 0.05);
    // The quiet tone before the burst's look-ahead and after its release is untouched.
    EXPECT_NEAR(s[2 * 1000], before[2 * 1000], 1e-6);
    EXPECT_NEAR(s[2 * 44000 + 1], before[2 * 44000 + 1], 0.003);
    EXPECT_LT(std::fabs(s[2 * 23000]), 1.0f);
}

TEST(AudioFile, AFailedWriteLeavesNothingBehind) {
    TempDir dir;
    const std::vector<float> s(2 * 1000, 0.25f);
    const std::string target = dir.path() + "/missing/song.mp3";
    try {
        AudioFile::writeMp3(target, s, 44100);
        FAIL() << "writing into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
    }
    dir.write("song.wav.part123", "left by a killed run");
    AudioFile::writeWav(dir.path() + "/song.wav", s, 44100);
    const std::string wav = readWholeFile(dir.path() + "/song.wav");
    EXPECT_EQ(wav.size(), 44u + 4000u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(readWholeFile(dir.path() + "/song.wav.part123"), "");
}

// Two bars of the first drop: rendered twice, mastered, encoded, decoded and looked at as the
// scenes do.
class SongExcerpt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        composition = new Composition(Composition::load(kMusic));
        arrangement = new Arrangement(Arranger::arrange(*composition, 44100));
        options.soundFont = kFont;
        for (const SectionRow& row : composition->table.rows())
            if (row.name == "drop_1")
                options.from = arrangement->frameOfBar(row.bar);
        options.to = options.from + arrangement->frameOfBar(2);
        excerpt = new std::vector<float>(Renderer::render(*composition, *arrangement, options, nullptr));
        Mastering::master(*excerpt, 44100, composition->song, false);
    }
    static void TearDownTestSuite() {
        delete excerpt;
        delete arrangement;
        delete composition;
    }
    static Composition* composition;
    static Arrangement* arrangement;
    static Renderer::Options options;
    static std::vector<float>* excerpt;
};
Composition* SongExcerpt::composition = nullptr;
Arrangement* SongExcerpt::arrangement = nullptr;
Renderer::Options SongExcerpt::options;
std::vector<float>* SongExcerpt::excerpt = nullptr;

TEST_F(SongExcerpt, SameSourcesGiveTheSameSamples) {
    ASSERT_GT(options.from, 0);
    std::vector<float> again = Renderer::render(*composition, *arrangement, options, nullptr);
    Mastering::master(again, 44100, composition->song, false);
    EXPECT_TRUE(AudioFile::pcm16(again) == AudioFile::pcm16(*excerpt));
}

TEST_F(SongExcerpt, LengthFollowsTheTableAndLevelStaysUnderTheCeiling) {
    // The song ends where the table says (231 s); the excerpt is exactly its two bars.
    EXPECT_EQ(arrangement->frames, static_cast<int64_t>(composition->table.end().timeMs) * 44100 / 1000);
    EXPECT_EQ(excerpt->size(), 2u * 2 * 70560);
    EXPECT_LE(LoudnessMeter::truePeakDb(excerpt->data(), 2 * 70560), composition->song.ceiling + 0.05);
    EXPECT_NEAR(LoudnessMeter(excerpt->data(), 2 * 70560, 44100).integrated(), composition->song.loudness, 0.2);
}

TEST_F(SongExcerpt, TopSpectrumBandSurvivesEncodingOnTheBeats) {
    TempDir dir;
    AudioFile::writeMp3(dir.path() + "/x.mp3", *excerpt, 44100);
    const std::string mp3 = readWholeFile(dir.path() + "/x.mp3");
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size(), pcm, error)) << error;
    ASSERT_EQ(pcm.frames(), 2u * 70560);
    FrequencyAnalyser analyser;
    int loudBeats = 0;
    for (int beat = 0; beat < 8; ++beat) {
        double top = 0;  // bins 44-62, 15-21 kHz, the largest in the 40 ms after the beat
        for (uint64_t f = beat * 17640 + 200; f < static_cast<uint64_t>(beat * 17640 + 1764); f += 44) {
            float left[64], right[64];
            analyser.analyse(pcm, f, 0, 64, left);
            analyser.analyse(pcm, f, 1, 64, right);
            double sum = 0;
            for (int k = 44; k <= 62; ++k)
                sum += (left[k] + right[k]) * 0.5;
            top = std::max(top, sum);
        }
        loudBeats += top > 0.05;
    }
    EXPECT_EQ(loudBeats, 8);
}
