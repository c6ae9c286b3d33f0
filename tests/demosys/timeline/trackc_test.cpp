// The timeline source form: parsing, errors with their line, and the round trip through a pack.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "support/TempDir.h"

namespace {

// Mixes row numbers with mm:ss:mmm times at 50 ms a row: 00:01:000 is row 20, 00:03:000 is row 60
// and 00:02:500 is row 50. The open interval at 100 names no target, the blank line ends in CR LF,
// and key 99 uses the bare code 7.
const char* const kSource =
    "# two effects\n"
    "effect scene_1_effect priority 4\n"
    "  interval 00:01:000 00:03:000 scene_fbo   # rows 20..60\n"
    "  interval 100 open\n"
    "  param light\n"
    "    key 0 linear 0\n"
    "    key 00:02:500 ease-in 1.5\n"
    "    key 80 ease-out -2\n"
    "    key 90 step 0.1\n"
    "    key 95 ramp 3\n"
    "    key 99 7 1e-7\n"
    "  param unused\n"
    "\r\n"
    "effect post priority 1\n"
    "  interval 0 200 screen\n";

// The caller owns the result. A failed parse is recorded and null is returned.
TrackSystem* parseOk(const std::string& text) {
    std::string error;
    TrackSystem* ts = TrackSource::parse(text, "t.tl", nullptr, error);
    EXPECT_TRUE(ts) << error;
    return ts;
}

// ASSERT_TRUE here leaves only this helper, not the calling test.
void savePack(TrackSystem* ts, const std::string& dir) {
    TrackSystemIO io(dir);
    ASSERT_TRUE(io.savePack(ts)) << io.getErrorMessage();
}

// Joins both pack files with '|' so they compare as one string.
std::string packBytes(const std::string& dir) {
    return readWholeFile(dir + "/index.list") + "|" + readWholeFile(dir + "/track.data");
}

}  // namespace

TEST(TrackSource, ParsesEffectsIntervalsAndKeys) {
    std::unique_ptr<TrackSystem> ts(parseOk(kSource));
    ASSERT_TRUE(ts);
    ASSERT_EQ(ts->getSortedTrackGroupCount(), 2);
    EXPECT_EQ(ts->getSortedTrackGroup(0)->getName(), "post");  // priorities become ranks
    // scene_1_effect's priority 4 reads back as its rank, 1.
    EXPECT_EQ(ts->getSortedTrackGroup(1)->getStartStopTrack()->getPriority(), 1);

    TrackGroup* scene = ts->getTrackGroupByName("scene_1_effect");
    const TrackStartStop* ss = scene->getStartStopTrack();
    // Rows 20..60 are active with both ends included, and the open start at 100 is the third
    // keyframe.
    EXPECT_FALSE(ss->isActive(0, 19));
    EXPECT_TRUE(ss->isActive(0, 60));
    EXPECT_TRUE(ss->rowIsStartKeyFrame(100));
    EXPECT_EQ(ss->getKeyframeCount(), 3);
    EXPECT_EQ(static_cast<TrackStartStopKeyFrame*>(ss->getKeyframe(20))->renderTargetName, "scene_fbo");
    // The open interval without a target renders to screen.
    EXPECT_EQ(static_cast<TrackStartStopKeyFrame*>(ss->getKeyframe(100))->renderTargetName, "screen");

    ASSERT_EQ(scene->getInterpolateTrackCount(), 2);
    TrackInterpolate* light = scene->getInterpolateTrack(0);
    // Source names map to codes: linear 0, ease-in 2, ease-out 1, step 3, ramp 4, and a bare
    // number such as 7 is kept as it is.
    const int codes[] = {0, 2, 1, 3, 4, 7};
    const unsigned int rows[] = {0, 50, 80, 90, 95, 99};
    for (int i = 0; i < 6; ++i) {
        auto* k = static_cast<TrackKeyFrameInterpolate*>(light->getKeyframe(rows[i]));
        ASSERT_TRUE(k) << rows[i];
        EXPECT_EQ(k->interpolation, codes[i]) << rows[i];
    }
    EXPECT_EQ(static_cast<TrackKeyFrameInterpolate*>(light->getKeyframe(80))->value, -2.0f);
    // param unused exists even though it has no keys.
    EXPECT_EQ(scene->getInterpolateTrack(1)->getKeyframeCount(), 0);
}

TEST(TrackSource, PackToSourceToPackKeepsTheBytes) {
    TempDir first, second;
    std::unique_ptr<TrackSystem> parsed(parseOk(kSource));
    ASSERT_TRUE(parsed);
    savePack(parsed.get(), first.path());

    std::string error, text;
    // Whatever readPack prints is captured and dropped.
    testing::internal::CaptureStdout();
    std::unique_ptr<TrackSystem> read(TrackSource::readPack(first.path(), error));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << error;
    ASSERT_TRUE(TrackSource::write(*read, text, error)) << error;
    // Row 99 is written as 99 × 50 ms = 00:04:950 and 1e-7 as 1e-07; the open interval gets screen
    // written out.
    EXPECT_NE(text.find("    key 00:04:950 7 1e-07\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  interval 00:05:000 open screen\n"), std::string::npos) << text;

    std::unique_ptr<TrackSystem> again(parseOk(text));
    ASSERT_TRUE(again);
    savePack(again.get(), second.path());
    // Source to pack to source to pack keeps the bytes, and writing the reparsed system gives the
    // same text again.
    EXPECT_EQ(packBytes(first.path()), packBytes(second.path()));
    std::string text2;
    ASSERT_TRUE(TrackSource::write(*again, text2, error));
    EXPECT_EQ(text2, text);
}

TEST(TrackSource, BadSourcesNameTheLineAndTheFault) {
    struct Case { std::string text; std::string message; };
    // Intervals that share a row overlap (0..10 then 10..20), as does anything after an open
    // interval. Times must fall on a 50 ms row (20 ms does not) and seconds stay under 60. Rows
    // stop at 11999999, which is 9999:59:950. The explicit length 29 keeps the zero byte in the
    // target name. 00:00:250 is row 5, so it clashes with key 5.
    const Case cases[] = {
        {"effect a\n  param x\n    key 0 lineat 1\n", "t.tl:3: unknown interpolation 'lineat'"},
        {"effect a\n  interval 0 10\n  interval 10 20\n", "t.tl:3: interval overlaps the interval at line 2"},
        {"effect a\n  interval 50 open\n  interval 60 70\n", "t.tl:3: interval overlaps the interval at line 2"},
        {"effect a\n  interval 20 10\n", "t.tl:2: interval ends at row 10, not after its start row 20"},
        {"effect a\n  interval 00:00:020 10\n", "t.tl:2: time '00:00:020' is not on a row"},
        {"effect a\n  interval 00:61:000 10\n", "t.tl:2: bad time '00:61:000'"},
        {"effect a\n  interval -5 10\n", "t.tl:2: bad time '-5'"},
        {"effect a\n  interval 0 12000000\n", "t.tl:2: bad time '12000000' (a row number up to 11999999"},
        {std::string("effect a\n  interval 0 10 g\0h\n", 29), "t.tl:2: bad target name (a zero byte in it)"},
        {"effect a\n  param x\n    key 5 linear 1\n    key 00:00:250 step 2\n",
         "t.tl:4: a key at row 5 is already set at line 3"},
        {"effect a\n  param x\n    key 5 linear one\n", "t.tl:3: bad value 'one'"},
        {"effect a\neffect a\n", "t.tl:2: effect 'a' is already defined at line 1"},
        {"effect a\n  param x\n  param x\n", "t.tl:3: parameter 'x' is already defined at line 2"},
        {"  key 0 linear 1\n", "t.tl:1: key outside a param"},
        {"interval 0 1\n", "t.tl:1: interval outside an effect"},
        {"effect a.b\n", "t.tl:1: bad instance name 'a.b'"},
        {"effect a priority high\n", "t.tl:1: bad priority 'high'"},
        {"effekt a\n", "t.tl:1: unknown directive 'effekt'"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::unique_ptr<TrackSystem> ts(TrackSource::parse(c.text, "t.tl", nullptr, error));
        EXPECT_FALSE(ts) << c.text;
        // Only the start of the message is checked, so any text after it may vary.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

TEST(TrackSource, KnownNamesRestrictInstancesAndParameters) {
    std::set<std::string> known;
    std::string error;
    // Comment and blank lines are skipped. glow.amount allows instance glow with its param amount;
    // post on its own allows post with no params.
    ASSERT_TRUE(TrackSource::parseKnownNames("# production\nglow.amount\n\npost\n", "k.txt", known, error));
    struct Case { std::string text; std::string message; };
    const Case cases[] = {
        {"effect glow\n  param amount\neffect post\n", ""},
        {"effect glo\n", "t.tl:1: unknown instance 'glo'"},
        {"effect post\n  param amount\n", "t.tl:2: unknown parameter 'post.amount'"},
    };
    for (const Case& c : cases) {
        std::string why;
        // With known names given, both instance and parameter are checked; an empty expected
        // message means the parse succeeds.
        std::unique_ptr<TrackSystem> ts(TrackSource::parse(c.text, "t.tl", &known, why));
        EXPECT_EQ(why.substr(0, c.message.size()), c.message) << c.text;
        EXPECT_EQ(static_cast<bool>(ts), c.message.empty()) << c.text;
    }
    // Two words on one line are refused, naming the file and line.
    EXPECT_FALSE(TrackSource::parseKnownNames("glow.amount extra\n", "k.txt", known, error));
    EXPECT_EQ(error, "k.txt:1: expected one name, instance or instance.param");
}

TEST(TrackSource, PacksThatCannotBeWrittenAsSource) {
    // A stop without a start, and rows past what mm:ss:mmm can state (a pack may hold them; the
    // source written for them would not compile back).
    struct Case {
        bool started;
        unsigned int stopRow, keyRow;
        std::string message;
    };
    // The cases are a stop with no start before it, a stop row of 12000000 (one past 11999999),
    // and a key at 4294967295, the largest unsigned 32-bit row, with the stop kept at the last row
    // the source can state.
    const Case cases[] = {
        {false, 5, 0, "effect 'a': the keyframe at row 5 is not a start keyframe"},
        {true, 12000000, 0, "effect 'a': the keyframe at row 12000000 is past the last time the source can state "
                      "(9999:59:950)"},
        {true, 11999999, 4294967295u, "parameter 'a.level': the key at row 4294967295 is past the last time the source "
                                "can state (9999:59:950)"},
    };
    for (const Case& c : cases) {
        TrackSystem ts;
        auto* g = new TrackGroup("a");
        g->setStartStopTrack(new TrackStartStop(0));
        if (c.started)
            g->getStartStopTrack()->addKeyframe(new TrackStartStopKeyFrame(0, 1));
        g->getStartStopTrack()->addKeyframe(new TrackStartStopKeyFrame(c.stopRow, 0));
        auto* level = new TrackInterpolate("level");
        level->addKeyframe(new TrackKeyFrameInterpolate(c.keyRow, 0, 1.0f));
        g->addInterpolateTrack(level);
        ts.addTrackGroup(g);
        std::string text, error;
        // write fails and names the effect or parameter and the offending row.
        EXPECT_FALSE(TrackSource::write(ts, text, error));
        EXPECT_EQ(error, c.message);
    }

    TempDir dir;
    std::string error;
    // A hand-built index naming a key in neither accepted form; readPack refuses it and quotes the
    // index path.
    dir.write("index.list", std::string("\1\0\0\0bad key\0\0\0\0\0", 16));
    dir.write("track.data", std::string(8, '\0'));
    EXPECT_FALSE(TrackSource::readPack(dir.path(), error));
    EXPECT_EQ(error, "Track index '" + dir.path() + "/index.list': key 'bad key' is not <instance>.track or "
                     "<instance>.<param>.track");
}
