// Live editing: the editor's messages taken from a byte stream, the timeline as the editor's
// tracks with keys applied to a track system, the project file both ways, and the comments a
// written source keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "demosys/sync/SyncMessageReader.h"
#include "demosys/sync/SyncProjectFile.h"
#include "demosys/sync/SyncTimeline.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSourceComments.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "support/TempDir.h"

namespace {

// Shared source for the tests below: glow has priority 3 and post has priority 1, so post ranks
// first. Comments sit at the file head, above an effect, after an interval, inside a param and at
// the end. The interval at 120 has no end and names the screen, the key at 80 uses the bare code
// 9, and spare has no keys.
const char* const kSource =
    "# the show\n"
    "\n"
    "# the opening\n"
    "effect glow priority 3\n"
    "  interval 0 100 glow_fbo  # the build\n"
    "  interval 120 open screen\n"
    "  param amount\n"
    "    key 0 linear 0\n"
    "    # the peak\n"
    "    key 40 ease-in 2\n"
    "    key 60 ease-out 1\n"
    "    key 80 9 0.5\n"
    "  param spare\n"
    "\n"
    "effect post priority 1\n"
    "  param fade\n"
    "    key 10 smooth 1\n"
    "# the end\n";

// Parses with no list of known names. On failure the parser's error is recorded as a test failure
// and the null result is returned as it is.
std::unique_ptr<TrackSystem> parse(const std::string& text) {
    std::string error;
    std::unique_ptr<TrackSystem> ts(TrackSource::parse(text, "t.tl", nullptr, error));
    EXPECT_TRUE(ts) << error;
    return ts;
}

// Writes the source form, keeping comments from an earlier source when given. A failure records
// the error, and the text is returned as it stands.
std::string write(const TrackSystem& ts, const TrackSourceComments* comments = nullptr) {
    std::string text, error;
    EXPECT_TRUE(TrackSource::write(ts, text, error, comments)) << error;
    return text;
}

// Saves ts as a pack under dir/name and returns index.list and track.data joined by '|', so two
// packs compare with one string equality. The empty .keep file makes the folder exist before
// savePack writes into it.
std::string packOf(TrackSystem& ts, const TempDir& dir, const std::string& name) {
    dir.write(name + "/.keep", "");
    TrackSystemIO io(dir.path() + "/" + name);
    EXPECT_TRUE(io.savePack(&ts)) << io.getErrorMessage();
    return readWholeFile(dir.path() + "/" + name + "/index.list") + "|" +
           readWholeFile(dir.path() + "/" + name + "/track.data");
}

// Searches the tracks by name in order. A missing name fails the test and falls back to index 0,
// so the test can go on.
int indexOf(const SyncTimeline& view, const std::string& name) {
    for (int i = 0; i < view.size(); ++i)
        if (view.track(i).name == name)
            return i;
    ADD_FAILURE() << "no track " << name;
    return 0;
}

// Writes the most significant byte first: 0x80000000 gives 0x80 followed by three zero bytes.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Builds one set-key message of 14 bytes: command 0, then track, row and the float's bit pattern,
// each big-endian, then the type byte. memcpy takes the float's bits without a numeric conversion.
std::string setKey(std::uint32_t track, std::uint32_t row, float value, int type) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return std::string(1, '\0') + be32(track) + be32(row) + be32(bits) + std::string(1, static_cast<char>(type));
}

}  // namespace

TEST(SyncMessageReader, ReadsMessagesCutAnywhere) {
    // Five messages back to back: set key, command 1 with a track and a row (delete), command 3
    // with a row, command 4 with a flag byte, and command 5 (save).
    const std::string stream = setKey(2, 40, 1.5f, 3) + std::string(1, 1) + be32(1) + be32(7) + std::string(1, 3) +
                               be32(123) + std::string(1, 4) + std::string(1, 1) + std::string(1, 5);
    // 3 and 1000 are the track count and the last row, as the refusals in the next test show.
    SyncMessageReader reader(3, 1000);
    std::vector<SyncMessage> got;
    for (char c : stream) {  // one byte at a time: every message waits for its last byte
        reader.append(&c, 1);
        SyncMessage m;
        SyncMessageReader::Result r;
        // Drains every complete message after each byte. What is left must be NEED_MORE, so a
        // message cut short is never taken as an error.
        while ((r = reader.next(m)) == SyncMessageReader::MESSAGE)
            got.push_back(m);
        ASSERT_EQ(r, SyncMessageReader::NEED_MORE) << reader.getError();
    }
    // got[2].row is 123 because command 3 carries only a row, and got[3].paused comes from the
    // flag byte 1.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].command, SyncMessage::SET_KEY);
    EXPECT_EQ(got[0].track, 2u);
    EXPECT_EQ(got[0].row, 40u);
    EXPECT_EQ(got[0].value, 1.5f);
    EXPECT_EQ(got[0].type, 3);
    EXPECT_EQ(got[1].command, SyncMessage::DELETE_KEY);
    EXPECT_EQ(got[1].row, 7u);
    EXPECT_EQ(got[2].row, 123u);
    EXPECT_TRUE(got[3].paused);
    EXPECT_EQ(got[4].command, SyncMessage::SAVE);
}

// Each case is refused on its first message. Index 0x80000000 must be reported as 2147483648, not
// as a negative number. Type 3 passes in the test above but 4 does not, and row 1001 is one past
// the reader's 1000.
TEST(SyncMessageReader, RefusesWhatAnEditorCannotMean) {
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {std::string(1, 9), "unknown command byte 9"},
        {std::string(1, 2) + be32(0xFFFFFFFFu), "demo's own request"},
        {setKey(3, 0, 1, 1), "track index 3 was never asked for (3 tracks)"},
        {std::string(1, 1) + be32(0x80000000u) + be32(0), "track index 2147483648 was never asked for"},
        {setKey(0, 0, std::numeric_limits<float>::quiet_NaN(), 1), "not a finite number"},
        {setKey(0, 0, std::numeric_limits<float>::infinity(), 1), "not a finite number"},
        {setKey(0, 0, 1, 4), "interpolation type 4"},
        {std::string(1, 3) + be32(1001), "row 1001 is past the last row"},
    };
    // A new reader per case, so one case's fault does not carry into the next.
    for (const auto& c : cases) {
        SyncMessageReader reader(3, 1000);
        reader.append(c.bytes.data(), c.bytes.size());
        SyncMessage m;
        EXPECT_EQ(reader.next(m), SyncMessageReader::FAULT) << c.error;
        EXPECT_NE(reader.getError().find(c.error), std::string::npos) << reader.getError();
        // A faulty stream stays faulty, whatever comes after.
        const std::string good = std::string(1, 5);
        reader.append(good.data(), 1);
        EXPECT_EQ(reader.next(m), SyncMessageReader::FAULT);
    }
}

TEST(SyncTimeline, DescribesTheTimelineAsTheEditorsTracks) {
    std::unique_ptr<TrackSystem> ts = parse(kSource);
    const std::vector<SyncTrack> tracks = SyncTimeline::describe(*ts);
    std::vector<std::string> names;
    for (const SyncTrack& t : tracks)
        names.push_back(t.name);
    // Per effect the tracks are .priority, one .on@target per render target, then each param,
    // spare included even though it has no keys.
    EXPECT_EQ(names, (std::vector<std::string>{"glow:.priority", "glow:.on@glow_fbo", "glow:.on@screen", "glow:amount",
                                               "glow:spare", "post:.priority", "post:.on@screen", "post:fade"}));
    // An interval becomes an on track with 1.0 at its start row and 0.0 at its end row: rows 0 and
    // 100 here.
    const SyncTrack& on = tracks[1];
    ASSERT_EQ(on.keys.size(), 2u);
    EXPECT_EQ(on.keys.at(0).value, 1.0f);
    EXPECT_EQ(on.keys.at(100).value, 0.0f);
    EXPECT_EQ(tracks[2].keys.size(), 1u);  // the open interval: a start only
    // ease-in and ease-out show as ramp and smooth, code 9 as linear; our codes stay behind them.
    const SyncTrack& amount = tracks[3];
    EXPECT_EQ(amount.keys.at(40).type, 3);
    EXPECT_EQ(amount.keys.at(60).type, 2);
    EXPECT_EQ(amount.keys.at(80).type, 1);
    EXPECT_EQ(amount.keys.at(80).code, 9);
    EXPECT_EQ(tracks[5].keys.at(0).value, 0.0f);  // post draws first: rank 0
}

TEST(SyncTimeline, EditorKeysChangeTheLiveTimeline) {
    std::unique_ptr<TrackSystem> ts = parse(kSource);
    SyncTimeline view;
    std::string error;
    // bind ties the view's track indices to the live track system, so setKey below edits ts
    // directly.
    ASSERT_TRUE(view.bind(*ts, SyncTimeline::describe(*ts), error)) << error;
    TrackGroup* glow = ts->getTrackGroupByName("glow");
    TrackInterpolate* amount = glow->getInterpolateTrackByName("amount");

    // A parameter key: set, changed, deleted.
    view.setKey(indexOf(view, "glow:amount"), 20, 5.0f, 1);
    EXPECT_FLOAT_EQ(amount->getValue(1000), 5.0f);  // row 20
    // Type 0 is step. At row 20.5, linear toward row 40's value of 2 would give 5.9; step keeps 6.
    view.setKey(indexOf(view, "glow:amount"), 20, 6.0f, 0);
    EXPECT_FLOAT_EQ(amount->getValue(1025), 6.0f);  // a step now
    view.deleteKey(indexOf(view, "glow:amount"), 20);
    EXPECT_FLOAT_EQ(amount->getValue(1000), 1.0f);  // back to linear from 0 at row 0 to 2 at row 40
    EXPECT_FALSE(amount->getKeyframe(20));

    // The on/off tracks. A new interval into glow_fbo from 200 to 260 comes after the open one
    // at 120 (drawn on its start row only), so it is dropped and said.
    const int fbo = indexOf(view, "glow:.on@glow_fbo"), screen = indexOf(view, "glow:.on@screen");
    // The view keeps these keys even when the interval cannot be placed. Closing the screen
    // interval below brings this one in without sending it again.
    view.setKey(fbo, 200, 1.0f, 0);
    view.setKey(fbo, 260, 0.0f, 0);
    EXPECT_FALSE(view.getNotice().empty());
    EXPECT_FALSE(glow->isActive(0, 230));
    // Closing the open one at 180 lets it in; the off key's row is the last row drawn.
    view.setKey(screen, 180, 0.0f, 0);
    EXPECT_TRUE(view.getNotice().empty());
    // Screen now runs 120..180 and fbo runs 200..260. Both ends count as active, so 190 and 261
    // fall outside.
    for (unsigned int row : {150u, 180u, 200u, 260u})
        EXPECT_TRUE(glow->isActive(0, row)) << row;
    for (unsigned int row : {190u, 261u})
        EXPECT_FALSE(glow->isActive(0, row)) << row;
    EXPECT_EQ(glow->getStartStopTrack()->getRenderTarget(150), nullptr);  // the window
    // Overlapping across targets: the later interval starts after the earlier one's last row.
    view.setKey(fbo, 170, 1.0f, 0);
    EXPECT_FALSE(view.getNotice().empty());
    // 170 lies inside the screen interval 120..180, so the fbo start is moved to row 181 with a
    // notice, and nothing is left at 170.
    ASSERT_TRUE(glow->getStartStopTrack()->getKeyframe(181));
    EXPECT_EQ(glow->getStartStopTrack()->getKeyframe(181)->type, 1);
    EXPECT_FALSE(glow->getStartStopTrack()->getKeyframe(170));

    // Priorities: glow before post.
    view.setKey(indexOf(view, "glow:.priority"), 0, -4.0f, 0);
    EXPECT_EQ(ts->getSortedTrackGroup(0)->getName(), "glow");
    view.setKey(indexOf(view, "post:.priority"), 0, -7.0f, 0);
    EXPECT_EQ(ts->getSortedTrackGroup(0)->getName(), "post");

    // What is written compiles to the same pack as the live state.
    TempDir dir;
    std::unique_ptr<TrackSystem> saved = parse(write(*ts));
    // Separate folder names keep the two packs apart in one TempDir.
    EXPECT_EQ(packOf(*saved, dir, "saved"), packOf(*ts, dir, "live"));
}

TEST(SyncTimeline, AKeySentBackKeepsOurInterpolation) {
    std::unique_ptr<TrackSystem> ts = parse(kSource);
    const std::string before = write(*ts);
    SyncTimeline view;
    std::string error;
    ASSERT_TRUE(view.bind(*ts, SyncTimeline::describe(*ts), error)) << error;
    // all() is taken before clear(), so the editor's keys, with our codes behind their types, can
    // be sent back.
    const std::vector<SyncTrack> editor = view.all();
    view.clear();  // a new connection: everything empty until the editor sends it
    EXPECT_EQ(ts->getTrackGroupByName("glow")->getInterpolateTrackByName("amount")->getKeyframeCount(), 0);
    EXPECT_FALSE(ts->getTrackGroupByName("glow")->isActive(0, 10));
    // Sending back each key with its editor type restores the exact source text, ease-in, ease-out
    // and code 9 included, because the view still holds our codes behind those types.
    for (size_t i = 0; i < editor.size(); ++i)
        for (const auto& k : editor[i].keys)
            view.setKey(static_cast<int>(i), k.first, k.second.value, k.second.type);
    EXPECT_EQ(write(*ts), before);
    // Another type from the editor is that type.
    view.setKey(indexOf(view, "glow:amount"), 40, 2.0f, 1);
    // Row 40 is 00:02:000 at 50 ms a row. Type 1 now writes linear instead of ease-in.
    EXPECT_NE(write(*ts).find("00:02:000 linear 2"), std::string::npos);
}

TEST(SyncProjectFile, RoundTripKeepsEveryKey) {
    std::unique_ptr<TrackSystem> ts = parse(kSource);
    ts->getTrackGroupByName("glow")->getInterpolateTrackByName("amount")->addKeyframe(
        new TrackKeyFrameInterpolate(90, 0, 0.1f + 1e-8f));  // needs all nine digits
    // Describes, writes as XML, reads back and builds a fresh track system; equal source text
    // shows every key survived.
    const std::string xml = SyncProjectFile::write(SyncTimeline::describe(*ts));
    std::vector<SyncTrack> tracks;
    std::string error;
    ASSERT_TRUE(SyncProjectFile::read(xml, "p.xml", tracks, error)) << error;
    std::unique_ptr<TrackSystem> back(SyncTimeline::build(tracks, error));
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(write(*back), write(*ts));

    // An editor that changed a key's type drops what stood behind the old one.
    std::string edited = xml;
    // The XML keeps both the editor's type and our code: ease-in is editor type 3 with our code 2.
    // Changing only the editor type makes build use the editor's linear rather than code 2.
    const std::string ease = "interpolation=\"3\" demoInterpolation=\"2\"";
    ASSERT_NE(edited.find(ease), std::string::npos) << xml;
    edited.replace(edited.find(ease), ease.size(), "interpolation=\"1\" demoInterpolation=\"2\"");
    ASSERT_TRUE(SyncProjectFile::read(edited, "p.xml", tracks, error)) << error;
    back.reset(SyncTimeline::build(tracks, error));
    EXPECT_NE(write(*back).find("00:02:000 linear 2"), std::string::npos);
}

TEST(SyncProjectFile, RefusesBadFilesWithFileAndLine) {
    const std::string head = "<?xml version=\"1.0\"?>\n<tracks>\n";
    const struct {
        std::string xml;
        const char* error;
    } cases[] = {
        {head + "<track name=\"a:x\"><key row=\"1\" value=\"2\" interpolation=\"1\"/></track>\n", "element 'tracks' is not closed"},
        {head + "<track name=\"nogroup\"/>\n</tracks>", "p.xml:3: track 'nogroup' is not"},
        {head + "<track name=\"a:x\"/>\n<track name=\"a:x\"/>\n</tracks>", "p.xml:4: track 'a:x' is there twice"},
        {head + "<track name=\"a:x\">\n<key row=\"1\" value=\"2\" interpolation=\"1\"/>\n<key row=\"1\" value=\"3\" interpolation=\"1\"/></track></tracks>",
         "p.xml:5: track 'a:x' has two keys at row 1"},
        {head + "<track name=\"a:x\"><key row=\"-1\" value=\"2\" interpolation=\"1\"/></track></tracks>", "bad row '-1'"},
        {head + "<track name=\"a:x\"><key row=\"99999999\" value=\"2\" interpolation=\"1\"/></track></tracks>", "bad row"},
        {head + "<track name=\"a:x\"><key row=\"1\" value=\"2x\" interpolation=\"1\"/></track></tracks>", "bad value '2x'"},
        {head + "<track name=\"a:x\"><key row=\"1\" value=\"2\" interpolation=\"4\"/></track></tracks>", "bad interpolation '4'"},
        {head + "<track name=\"a:x\"><key row=\"1\" value=\"2\"/></track></tracks>", "a key without 'interpolation'"},
        {head + "<key row=\"1\" value=\"2\" interpolation=\"1\"/></tracks>", "a key outside a track"},
        {head + "<track name=\"a:x\"></tracks>", "end tag 'tracks' does not close 'track'"},
        {head + "<track name=\"a&bogus;\"/></tracks>", "unknown entity"},
        {head + "<track name=a:x/></tracks>", "must be quoted"},
        {"", "p.xml:1: no root element"},
        {"<tracks/><tracks/>", "a second root element"},
        {"<!-- open", "unterminated comment"},
    };
    for (const auto& c : cases) {
        std::vector<SyncTrack> tracks;
        std::string error;
        EXPECT_FALSE(SyncProjectFile::read(c.xml, "p.xml", tracks, error)) << c.xml;
        EXPECT_NE(error.find(c.error), std::string::npos) << error << " | wanted " << c.error;
    }
    // What editors add around the tracks is skipped; entities are read.
    std::vector<SyncTrack> tracks;
    std::string error;
    ASSERT_TRUE(SyncProjectFile::read("<?xml version=\"1.0\"?><!-- x --><project><tracks rows=\"100\">"
                                      "<track name=\"a:.on@f&amp;b\" color=\"ff00ff00\"/></tracks>"
                                      "<bookmarks><bookmark row=\"3\"/></bookmarks></project>",
                                      "p.xml", tracks, error))
        << error;
    ASSERT_EQ(tracks.size(), 1u);
    // what.name is the render target taken from after .on@, with the entity decoded.
    EXPECT_EQ(tracks[0].what.name, "f&b");
}

TEST(TrackSourceComments, WrittenSourceKeepsTheCommentsThatStillApply) {
    std::unique_ptr<TrackSystem> ts = parse(kSource);
    // The key at 40 moves to 41 and the interval at 0 goes: their comments go with them. The
    // file's heading stays even without the effect it stands above.
    {
        // With nothing to stand above, the comments above the effect, the interval and the key are
        // all dropped.
        const TrackSystem none;
        const TrackSourceComments all(kSource);
        EXPECT_EQ(write(none, &all), "# the show\n\n# the end\n");
    }
    TrackInterpolate* amount = ts->getTrackGroupByName("glow")->getInterpolateTrackByName("amount");
    amount->moveRow(40, 41);
    ts->getTrackGroupByName("glow")->getStartStopTrack()->deleteInterval(0);
    const TrackSourceComments comments(kSource);
    const std::string text = write(*ts, &comments);
    // glow is written with priority 1, not 3, because the written priority is its rank after post.
    EXPECT_EQ(text.rfind("# the show\n\n# the opening\neffect glow priority 1\n", 0), 0u) << text;
    EXPECT_EQ(text.find("# the build"), std::string::npos) << text;
    EXPECT_EQ(text.find("# the peak"), std::string::npos) << text;
    EXPECT_NE(text.find("# the end\n"), std::string::npos) << text;
    // Unchanged, it writes back with every comment, and the comments change nothing else.
    std::unique_ptr<TrackSystem> again = parse(kSource);
    const std::string same = write(*again, &comments);
    // Row 40 is written as 00:02:000, and the trailing comment keeps its two spaces.
    for (const char* c : {"# the opening", "glow_fbo  # the build", "    # the peak\n    key 00:02:000 ease-in 2", "# the end"})
        EXPECT_NE(same.find(c), std::string::npos) << c << "\n" << same;
    std::unique_ptr<TrackSystem> reread = parse(same);
    EXPECT_EQ(write(*reread), write(*again));
}
