// demotool on the tests' small production: frames are repeatable and show something; a capture
// has exactly its frames and the soundtrack of its range, and plays; a strip has every frame and
// flags the black and repeated ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "sound/Mp3Decoder.h"
#include "support/TempDir.h"

namespace {
// The fixture binary built with the tests; every test runs it inside its own temporary folder.
const std::string kTool = std::string(KRV_BINARY_DIR) + "/tests/demotool_fixture";

// Runs a command in `dir`; its exit status, its output in `out`.
int run(const std::string& dir, const std::string& command, std::string* out = nullptr) {
    // Standard output and standard error both go to this file, which each call overwrites, so
    // `out` holds only this command's output.
    const std::string log = dir + "/command.log";
    const int status = std::system(("cd '" + dir + "' && " + command + " >'" + log + "' 2>&1").c_str());
    if (out)
        *out = readWholeFile(log);
    // A command ended by a signal, not by exiting, reports -1, which no expected status matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SetUp writes a fresh copy of the fixture's resources and sections.txt into the test's own
// temporary folder, so no test sees files another one left.
class DemoToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string out;
        ASSERT_EQ(0, run(dir.path(), "'" + kTool + "' make .", &out)) << out;
    }
    // The tool's arguments are appended unquoted, so the shell splits them as it would on a
    // command line.
    int tool(const std::string& args, std::string* out = nullptr) { return run(dir.path(), "'" + kTool + "' " + args, out); }
    TempDir dir;
};

// Averages R, G and B of each pixel, then divides by the pixel count, giving 0..255. Stepping by
// the pixel size reads RGB and RGBA alike: a picture of all (30, 60, 90) gives 60.
double meanBrightness(const Image& image) {
    double sum = 0;
    const unsigned char* p = image.getData();
    for (unsigned int i = 0; i < image.getDataSize(); i += static_cast<unsigned int>(image.getPixelSize()))
        sum += (p[i] + p[i + 1] + p[i + 2]) / 3.0;
    return sum / (image.getWidth() * image.getHeight());
}

// Reads raw 16-bit samples in the machine's byte order; an odd last byte is dropped because the
// count rounds down.
std::vector<int16_t> readSamples(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    std::vector<int16_t> v(bytes.size() / 2);
    std::copy(bytes.data(), bytes.data() + v.size() * 2, reinterpret_cast<char*>(v.data()));
    return v;
}
}  // namespace

// Draws one moment as a time and again as a row, with an unrelated frame drawn between the two
// runs.
TEST_F(DemoToolTest, FrameIsRepeatableAndShowsTheShow) {
    std::string out;
    ASSERT_EQ(0, tool("frame 00:03:000 --size 320x180 --out a.png", &out)) << out;
    // Something else drawn first in between changes nothing: each run has the same history.
    ASSERT_EQ(0, tool("frame 40 --size 320x180 --out other.png", &out)) << out;
    // At 20 rows a second, row 60 is 3 s and row 40 is 2 s.
    ASSERT_EQ(0, tool("frame 60 --size 320x180 --out b.png", &out)) << out;  // row 60 is 00:03:000
    Image a(dir.path() + "/a.png"), b(dir.path() + "/b.png"), other(dir.path() + "/other.png");
    ASSERT_TRUE(a.exists() && b.exists() && other.exists());
    EXPECT_EQ(a.getWidth(), 320);
    EXPECT_EQ(a.getHeight(), 180);
    ASSERT_EQ(a.getDataSize(), b.getDataSize());
    EXPECT_TRUE(std::equal(a.getData(), a.getData() + a.getDataSize(), b.getData())) << "same time, same picture";
    EXPECT_FALSE(std::equal(a.getData(), a.getData() + a.getDataSize(), other.getData())) << "the show moves";
    // 20 out of 255 on average, so the picture cannot be near-black.
    EXPECT_GT(meanBrightness(a), 20.0) << "the middle of a section is not black";
}

// 4 s at 5 fps gives 20 frames at 1.0, 1.2 … 4.8 s. With sections starting at 0, 2 and 4 s, that
// is 5, 10 and 5 frames. Each row is matched after a newline, so it must start its line.
TEST_F(DemoToolTest, BenchCountsFramesBySectionAndByEffectInstance) {
    std::string out;
    ASSERT_EQ(0, tool("bench --size 160x90 --fps 5 --from 00:01:000 --to 00:05:000 --sections sections.txt"
                      " --json bench.json",
                      &out))
        << out;
    // 20 frames at 200 ms steps: 5 in "first", 10 in "second", 5 in "third"; both instances in
    // all but the 5 from 4 s on, where the small production draws nothing.
    for (const char* row : {"first +00:00:000 +5 ", "second +00:02:000 +10 ", "third +00:04:000 +5 ",
                            "warp_effect +15\n", "blur_effect +15\n"})
        EXPECT_TRUE(std::regex_search(out, std::regex(std::string("\n") + row))) << row << " in\n" << out;
    // The time of each instance per section (frames, GPU mean and 95th percentile, CPU the same),
    // in the table and in the JSON.
    const std::string times = "( +[0-9]+\\.[0-9]+){4}\n";
    // Only the instance rows, which begin with a space, must end in the four timing numbers.
    for (const char* row : {"second 00:02:000 +frames +GPU mean +GPU p95 +CPU mean +CPU p95\n",
                            "  warp_effect +10", "  blur_effect +10"})
        EXPECT_TRUE(std::regex_search(out, std::regex(std::string("\n") + row + (row[0] == ' ' ? times : ""))))
            << row << " in\n" << out;
    const std::string json = readWholeFile(dir.path() + "/bench.json");
    EXPECT_TRUE(std::regex_search(json, std::regex("\"name\": \"warp_effect\", \"frames\": 10, \"gpu_ms_mean\": [0-9.e-]+, "
                                                   "\"gpu_ms_p95\": [0-9.e-]+, \"cpu_ms_mean\": [0-9.e-]+, "
                                                   "\"cpu_ms_p95\": [0-9.e-]+\\}")))
        << json;
}

// Each refusal must exit with 2, print its reason and stop before the loader's first log line.
TEST_F(DemoToolTest, BadArgumentsAreRefusedWithAReason) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"frame 00:61:000", "neither mm:ss:mmm nor a row"},
        {"frame", "name one TIME"},
        {"frame 10 --size big", "--size wants WIDTHxHEIGHT"},
        {"capture --size 321x180", "even width and height"},
        {"capture --fps x", "--fps wants a whole number"},
        {"play --loop 00:04:000-00:01:000", "is empty"},
        {"bench --quality extreme", "low, medium, high or ultra"},
        {"bench --from 0:01", "neither mm:ss:mmm nor a row"},
        {"capture --to 00:02", "neither mm:ss:mmm nor a row"},
        {"play --start 1:2:3:4", "neither mm:ss:mmm nor a row"},
        {"strip --interval 0", "--interval wants a whole number from 50"},
        {"strip --from 00:05:000 --to 00:01:000", "is empty"},
        {"explode", "unknown command 'explode'"},
        {"frame 10 --colour red", "unknown option --colour"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(2, tool(c.args, &out)) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
        EXPECT_EQ(out.find("[Creating DataPools]"), std::string::npos) << c.args << ": refused before loading";
    }
}

// 1 s to 4 s at 30 fps is 3 s and 90 frames. Neither of the two working files may be left behind.
TEST_F(DemoToolTest, CaptureHasItsFramesAndTheSoundtrackOfItsRange) {
    std::string out;
    ASSERT_EQ(0, tool("capture --from 00:01:000 --to 00:04:000 --fps 30 --size 320x180 --out c.mp4", &out)) << out;
    EXPECT_FALSE(File::exists(dir.path() + "/c.mp4.part"));
    EXPECT_FALSE(File::exists(dir.path() + "/c.mp4.part.wav"));

    // It plays: every frame decodes, 90 of them, and the sound lasts the same 3 s.
    ASSERT_EQ(0, run(dir.path(),
                     "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames,duration "
                     "-of csv=p=0 c.mp4",
                     &out));
    EXPECT_NE(out.find("video,3.000000,90"), std::string::npos) << out;
    double audioSeconds = 0;
    ASSERT_NE(out.find("audio,"), std::string::npos) << out;
    // Reads the number right after "audio,", the stream's duration; 25 ms of slack allows for the
    // audio codec's frame size.
    std::sscanf(out.c_str() + out.find("audio,") + 6, "%lf", &audioSeconds);
    EXPECT_NEAR(audioSeconds, 3.0, 0.025);

    // The sound starts at the range's start: the decoded soundtrack from 1 s matches it best
    // with no shift (AAC is lossy: compare by correlation).
    ASSERT_EQ(0, run(dir.path(), "ffmpeg -v error -i c.mp4 -f s16le -ac 2 -ar 44100 c.raw"));
    const std::vector<int16_t> captured = readSamples(dir.path() + "/c.raw");
    // At least 2.9 s of interleaved stereo, so the windows below stay inside the capture.
    ASSERT_GE(captured.size(), 2u * 44100 * 29 / 10);
    const std::string mp3 = readWholeFile(dir.path() + "/resources/sound/fixture.mp3");
    PcmData music;
    std::string error;
    ASSERT_TRUE(Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size(), music, error));
    // 44100 frames is 1 s into the music, where the range starts; 4410 frames is 100 ms.
    const size_t from = 44100, window = 4410;  // the first 100 ms of the range, left channel
    auto correlation = [&](int shift) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < window; ++i) {
            // Even indices are the left channel of interleaved stereo. Both sides skip 200 frames,
            // so a shift of -150 still reads at frame 44150 or later in the music.
            const double x = captured[2 * (i + 200)], y = music.samples[2 * (from + i + 200 + shift)];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Normalised correlation: 1 for the same shape whatever the gain, so lossy loudness
        // changes do not matter.
        return xy / std::sqrt(xx * yy);
    };
    // Searches ±150 frames, about ±3.4 ms; only a shift of exactly 0 passes.
    int best = 0;
    for (int shift = -150; shift <= 150; ++shift)
        if (correlation(shift) > correlation(best))
            best = shift;
    EXPECT_EQ(best, 0) << "the sound is shifted by " << best << " samples";
    EXPECT_GT(correlation(0), 0.95);
}

// The full show, 6 s at 60 fps, is 360 frames, so stopping after 2 s must leave fewer.
TEST_F(DemoToolTest, InterruptedCaptureKeepsAPlayableFileOfWhatWasDone) {
    std::string out;
    // run's own status is ignored: the subshell echoes the capture's status, and 130 is 128 plus
    // SIGINT's 2.
    run(dir.path(), "('" + kTool + "' capture --size 640x360 --fps 60 --out i.mp4 & pid=$!; sleep 2; kill -INT $pid; "
                    "wait $pid; echo status=$?)",
        &out);
    ASSERT_NE(out.find("status=130"), std::string::npos) << out;
    EXPECT_NE(out.find("interrupted after"), std::string::npos) << out;
    for (const char* leftover : {"i.mp4.part", "i.mp4.part.wav", "i.mp4.cut.part"})
        EXPECT_FALSE(File::exists(dir.path() + "/" + leftover)) << leftover;
    ASSERT_EQ(0, run(dir.path(),
                     "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames,duration "
                     "-of csv=p=0 i.mp4",
                     &out))
        << out;
    int frames = 0;
    double videoSeconds = 0, audioSeconds = 0;
    // Fields follow the ffprobe csv order: codec_type, duration, then the counted frames.
    ASSERT_EQ(2, std::sscanf(out.c_str() + out.find("video,"), "video,%lf,%d", &videoSeconds, &frames)) << out;
    ASSERT_EQ(1, std::sscanf(out.c_str() + out.find("audio,"), "audio,%lf", &audioSeconds)) << out;
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 360) << "the whole show was done before the interrupt";
    // The kept video lasts exactly its frames at 60 fps, within 1 ms.
    EXPECT_NEAR(videoSeconds, frames / 60.0, 1e-3);
    EXPECT_NEAR(audioSeconds, videoSeconds, 0.05) << "the sound is cut to the frames done";
}

// A 500 ms interval over the 6 s show gives 12 frames, at 0.0 to 5.5 s.
TEST_F(DemoToolTest, StripHasEveryFrameAndFlagsBlackAndRepeatedOnes) {
    std::string out;
    ASSERT_EQ(0, tool("strip --interval 500 --size 160x90 --columns 4 --sections sections.txt --out s", &out)) << out;

    // One row a frame; only the gap from 4 s is black, and its second frame repeats the first.
    std::ifstream table(dir.path() + "/s/strip.csv");
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "time,seconds,section,brightness,loudness,black,same");
    std::vector<std::string> black, same;
    int rows = 0;
    while (std::getline(table, line)) {
        // The widths %15 and %31 leave room for each buffer's terminating zero.
        char time[16] = {}, section[32] = {};
        double seconds = 0, brightness = 0, loudness = 0;
        int isBlack = 0, isSame = 0;
        ASSERT_EQ(7, std::sscanf(line.c_str(), "%15[^,],%lf,%31[^,],%lf,%lf,%d,%d", time, &seconds, section,
                                 &brightness, &loudness, &isBlack, &isSame))
            << line;
        // Exact comparison holds because multiples of 0.5 are exact in binary.
        EXPECT_EQ(seconds, rows * 0.5) << line;
        EXPECT_STREQ(section, seconds < 2 ? "first" : seconds < 4 ? "second" : "third") << line;
        EXPECT_GT(loudness, -30) << "the chirp plays throughout: " << line;
        if (isBlack)
            black.push_back(time);
        if (isSame)
            same.push_back(time);
        ++rows;
    }
    EXPECT_EQ(rows, 12);
    // Only 4.0 and 4.5 s fall in the undrawn second; 5.0 s is drawn again.
    EXPECT_EQ(black, (std::vector<std::string>{"00:04:000", "00:04:500"}));
    EXPECT_EQ(same, (std::vector<std::string>{"00:04:500"}));
    EXPECT_NE(out.find("2 elsewhere: 00:04:000, 00:04:500"), std::string::npos) << out;
    // 4.5 s repeats 4.0 s, but both are black, so the count of repeated, not-black frames stays 0.
    EXPECT_NE(out.find("repeated frames (as the one before, not black): 0"), std::string::npos) << out;

    // The sheet holds the twelve frames at their size in three rows of four; the chart is a picture.
    Image sheet(dir.path() + "/s/sheet.png"), chart(dir.path() + "/s/chart.png");
    ASSERT_TRUE(sheet.exists() && chart.exists());
    // Four columns of 160 pixels need at least 640; less than one extra column leaves room for
    // margins. Rows work the same way with 90.
    EXPECT_GE(sheet.getWidth(), 4 * 160);
    EXPECT_LT(sheet.getWidth(), 5 * 160);
    EXPECT_GE(sheet.getHeight(), 3 * 90);
    EXPECT_LT(sheet.getHeight(), 4 * 90);
    EXPECT_GT(chart.getWidth(), 0);
}
