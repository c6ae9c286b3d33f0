// Track storage: the pack, loose files and the properties file, and what damaged packs do.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "support/TempDir.h"

namespace {

// An effect with the parameters "a" and "b", registered in that order.
class TwoParamEffect : public Effect {
public:
    // Registers both parameters at construction; after a load, expectSample finds the group's
    // interpolate tracks in a and b.
    TwoParamEffect() { registerTracks(); }
    void registerTracks() override {
        addTrack("a", a);
        addTrack("b", b);
    }
    TrackInterpolate* a = nullptr;
    TrackInterpolate* b = nullptr;
};

// Little-endian record bytes.
struct Bytes {
    std::string s;
    // Appends v lowest byte first, so i(1) appends the bytes 01 00 00 00.
    Bytes& i(int v) {
        for (int k = 0; k < 4; ++k)
            s += static_cast<char>((static_cast<unsigned int>(v) >> (8 * k)) & 0xff);
        return *this;
    }
    // Stores the float's bit pattern as an integer; memcpy copies the bytes without breaking
    // aliasing rules.
    Bytes& f(float v) {
        int bits;
        std::memcpy(&bits, &v, 4);
        return i(bits);
    }
    // Names are stored NUL-terminated, so str("") still adds one byte.
    Bytes& str(const std::string& v) {
        s += v;
        s += '\0';
        return *this;
    }
};

// Builds one start keyframe (type 1, carrying the target name) and one stop keyframe (type 0)
// under the given priority.
TrackStartStop* interval(int priority, unsigned int start, unsigned int stop, const std::string& target) {
    auto* t = new TrackStartStop(priority);
    auto* s = new TrackStartStopKeyFrame(start, 1);
    s->renderTargetName = target;
    t->insertInterval(s, new TrackStartStopKeyFrame(stop, 0));
    return t;
}

// Two groups: "zeta" (priority 1, renders into "blur_fbo", a: two keys) drawn before
// "alpha" (priority 7, to the window, b: one step key).
TrackSystem* sampleSystem() {
    auto* ts = new TrackSystem();
    auto* zeta = new TrackGroup("zeta");
    zeta->setStartStopTrack(interval(1, 10, 50, "blur_fbo"));
    auto* za = new TrackInterpolate("a");
    // The arguments are row, interpolation and value; expectSample reads interpolation 4 and value
    // -3.5 back from row 40.
    za->addKeyframe(new TrackKeyFrameInterpolate(0, 2, 0.25f));
    za->addKeyframe(new TrackKeyFrameInterpolate(40, 4, -3.5f));
    zeta->addInterpolateTrack(za);
    // "b" has no keys but is still saved, and it comes back with zero keyframes.
    zeta->addInterpolateTrack(new TrackInterpolate("b"));
    auto* alpha = new TrackGroup("alpha");
    alpha->setStartStopTrack(interval(7, 0, 100, "screen"));
    alpha->addInterpolateTrack(new TrackInterpolate("a"));
    auto* ab = new TrackInterpolate("b");
    ab->addKeyframe(new TrackKeyFrameInterpolate(5, 3, 9.0f));
    alpha->addInterpolateTrack(ab);
    ts->addTrackGroup(zeta);
    ts->addTrackGroup(alpha);
    return ts;
}

// ts is declared after the effects, so it is destroyed before them while they are still alive.
struct Loaded {
    TwoParamEffect alpha, zeta;
    std::unique_ptr<TrackSystem> ts;
    std::string error;
};

// Loads names alpha and zeta from dir, as the pack or as loose files.
void loadInto(Loaded& out, const std::string& dir, bool pack) {
    std::vector<std::string> names = {"alpha", "zeta"};
    std::vector<Effect*> effects = {&out.alpha, &out.zeta};
    TrackSystemIO io(dir);
    // Only silences the loader's progress messages; the error text is read separately below.
    testing::internal::CaptureStdout();
    out.ts.reset(pack ? io.loadPack(names, effects) : io.load(names, effects));
    testing::internal::GetCapturedStdout();
    // Read whether or not the load succeeded; the damaged-pack cases match their expected messages
    // against it.
    out.error = io.getErrorMessage();
}

void expectSample(const Loaded& l) {
    ASSERT_TRUE(l.ts) << l.error;
    const TrackSystem& ts = *l.ts;
    ASSERT_EQ(ts.getSortedTrackGroupCount(), 2);
    EXPECT_EQ(ts.getSortedTrackGroup(0)->getName(), "zeta");
    // The stored priorities 1 and 7 come back renumbered to 0 and 1, keeping their order.
    EXPECT_EQ(ts.getSortedTrackGroup(0)->getStartStopTrack()->getPriority(), 0);  // renumbered
    EXPECT_EQ(ts.getSortedTrackGroup(1)->getStartStopTrack()->getPriority(), 1);
    EXPECT_EQ(ts.getSortedTrackGroup(0)->effect, &l.zeta);

    const TrackStartStop* z = ts.getTrackGroupByName("zeta")->getStartStopTrack();
    ASSERT_EQ(z->getKeyframeCount(), 2);
    // Ten is zeta's start row, and the non-window target name survives the save and the load.
    EXPECT_EQ(static_cast<TrackStartStopKeyFrame*>(z->getKeyframe(10))->renderTargetName, "blur_fbo");
    EXPECT_EQ(z->getKeyframe(50)->type, 0);
    const TrackStartStop* a = ts.getTrackGroupByName("alpha")->getStartStopTrack();
    // A window target is written as an empty name (see the layout test) and read back as "screen".
    EXPECT_EQ(static_cast<TrackStartStopKeyFrame*>(a->getKeyframe(0))->renderTargetName, "screen");

    // The effects' own track objects carry the keyframes and belong to the groups now.
    EXPECT_EQ(ts.getTrackGroupByName("zeta")->getInterpolateTrack(0), l.zeta.a);
    ASSERT_EQ(l.zeta.a->getKeyframeCount(), 2);
    const auto* k = static_cast<TrackKeyFrameInterpolate*>(l.zeta.a->getKeyframe(40));
    EXPECT_EQ(k->interpolation, 4);
    EXPECT_EQ(k->value, -3.5f);
    EXPECT_EQ(static_cast<TrackKeyFrameInterpolate*>(l.zeta.a->getKeyframe(0))->interpolation, 2);
    EXPECT_EQ(l.zeta.b->getKeyframeCount(), 0);
    EXPECT_EQ(static_cast<TrackKeyFrameInterpolate*>(l.alpha.b->getKeyframe(5))->value, 9.0f);
}

}  // namespace

TEST(TrackSystemIO, PackHasTheDocumentedLayout) {
    TempDir dir;
    auto* ts = new TrackSystem();
    auto* g = new TrackGroup("fx");
    g->setStartStopTrack(interval(3, 10, 50, "screen"));
    auto* p = new TrackInterpolate("p");
    p->addKeyframe(new TrackKeyFrameInterpolate(0, 3, 1.0f));
    g->addInterpolateTrack(p);
    ts->addTrackGroup(g);
    std::unique_ptr<TrackSystem> owner(ts);
    TrackSystemIO io(dir.path());
    ASSERT_TRUE(io.savePack(ts)) << io.getErrorMessage();

    // Group record: priority 3, two keyframes, start at row 10 (type 1) with the window stored as
    // an empty name, then stop at row 50 (type 0) with no name.
    const std::string record = Bytes().i(3).i(2).i(10).i(1).str("").i(50).i(0).s;
    // An interpolate record has no priority: one key at row 0 with interpolation 3 and value 1.0.
    EXPECT_EQ(readWholeFile(dir.path() + "/track.data"), record + Bytes().i(1).i(0).i(3).f(1.0f).s);
    EXPECT_EQ(readWholeFile(dir.path() + "/index.list"),
              Bytes().i(2).str("fx.track").i(0).str("fx.p.track").i(static_cast<int>(record.size())).s);
}

// A group made without a start/stop track is stored as the inactive placeholder, not a crash.
TEST(TrackSystemIO, GroupWithoutStartStopTrackIsSavedAsPlaceholder) {
    TempDir dir;
    KRVDemosys::tracks = new TrackSystem();
    KRVDemosys::tracks->addTrackGroup(new TrackGroup("bare"));
    TrackSystemIO io(dir.path());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(io.savePack(KRVDemosys::tracks));
    EXPECT_TRUE(io.saveStateData());
    testing::internal::GetCapturedStdout();
    // The placeholder record is priority -1 with zero keyframes.
    EXPECT_EQ(readWholeFile(dir.path() + "/track.data"), Bytes().i(-1).i(0).s);
    // Properties layout: an entry count, then one name and one flag value per group.
    EXPECT_EQ(readWholeFile(dir.path() + "/track.properties"), Bytes().i(1).str("bare").i(0).s);
    delete KRVDemosys::tracks;
    KRVDemosys::tracks = nullptr;
}

TEST(TrackSystemIO, PackAndLooseFilesRoundTrip) {
    // The same expectations are checked for the single pack and for one file per track.
    for (bool pack : {true, false}) {
        TempDir dir;
        std::unique_ptr<TrackSystem> ts(sampleSystem());
        TrackSystemIO io(dir.path());
        ASSERT_TRUE(pack ? io.savePack(ts.get()) : io.save(ts.get())) << io.getErrorMessage();
        if (!pack) {
            // Loose files are named group.track for the start/stop track and group.parameter.track
            // for each parameter.
            EXPECT_FALSE(readWholeFile(dir.path() + "/zeta.a.track").empty());
            EXPECT_FALSE(readWholeFile(dir.path() + "/alpha.track").empty());
        }
        Loaded l;
        loadInto(l, dir.path(), pack);
        SCOPED_TRACE(pack ? "pack" : "loose files");
        expectSample(l);
    }
}

TEST(TrackSystemIO, MissingKeysGivePlaceholders) {
    TempDir dir;
    dir.write("index.list", Bytes().i(1).str("zeta.a.track").i(0).s);
    // One key at row 20 with interpolation 0 and value 2.0; the index lists no entry for either
    // start/stop track.
    dir.write("track.data", Bytes().i(1).i(20).i(0).f(2.0f).s);
    Loaded l;
    loadInto(l, dir.path(), true);
    ASSERT_TRUE(l.ts) << l.error;
    for (const char* name : {"alpha", "zeta"}) {
        const TrackStartStop* t = l.ts->getTrackGroupByName(name)->getStartStopTrack();
        EXPECT_EQ(t->getKeyframeCount(), 0) << name;
        EXPECT_FALSE(t->isActive(0, 0)) << name;
    }
    EXPECT_EQ(l.ts->getTrackGroupByName("alpha")->getInterpolateTrackCount(), 2);
    // A parameter with no stored entry reads 0, while zeta.a holds its only key value of 2.0.
    EXPECT_EQ(l.alpha.a->getValue(5000), 0.0f);
    EXPECT_EQ(l.zeta.a->getValue(5000), 2.0f);

    // Zero entries: one inactive placeholder per instance.
    dir.write("index.list", Bytes().i(0).s);
    Loaded empty;
    loadInto(empty, dir.path(), true);
    ASSERT_TRUE(empty.ts) << empty.error;
    EXPECT_EQ(empty.ts->getSortedTrackGroupCount(), 2);
    // Runs a frame so the placeholder's inactivity is checked after processing, not only before
    // the first frame.
    empty.ts->processSystem(0, 0, 0);
    EXPECT_FALSE(empty.ts->isEffectActive("alpha"));
}

TEST(TrackSystemIO, EmptyTargetIsTheWindow) {
    TempDir dir;
    dir.write("index.list", Bytes().i(1).str("alpha.track").i(0).s);
    // Start keyframe at row 4 with an empty target name, stop at row 8.
    dir.write("track.data", Bytes().i(0).i(2).i(4).i(1).str("").i(8).i(0).s);
    Loaded l;
    loadInto(l, dir.path(), true);
    ASSERT_TRUE(l.ts) << l.error;
    auto* k = static_cast<TrackStartStopKeyFrame*>(
        l.ts->getTrackGroupByName("alpha")->getStartStopTrack()->getKeyframe(4));
    EXPECT_EQ(k->renderTargetName, "screen");
    EXPECT_EQ(k->renderTarget, nullptr);
}

TEST(TrackSystemIO, DamagedPacksAreReportedNotRead) {
    const std::string goodIndex = Bytes().i(1).str("zeta.a.track").i(0).s;
    // Two keys of 12 bytes after the count: 28 bytes, the size quoted by the "offset past the end"
    // case.
    const std::string goodData = Bytes().i(2).i(0).i(0).f(1.0f).i(20).i(0).f(2.0f).s;
    struct Case { const char* what; std::string index, data; bool writeIndex, writeData; const char* message; };
    // Each case writes or withholds the two files; a message is matched as a substring of the
    // error.
    const Case cases[] = {
        {"no index", "", goodData, false, true, "index.list' is missing"},
        {"no data", goodIndex, "", true, false, "track.data' is missing"},
        {"empty index", "", goodData, true, true, "index.list' is truncated or corrupt"},
        {"index count too large", Bytes().i(1000000).str("x").i(0).s, goodData, true, true,
         "index.list': the index claims 1000000 entries"},
        {"index cut in an entry", goodIndex.substr(0, goodIndex.size() - 2), goodData, true, true,
         "index.list' is truncated at entry 0 of 1"},
        {"offset past the end", Bytes().i(1).str("zeta.a.track").i(4096).s, goodData, true, true,
         "entry 'zeta.a.track' starts at offset 4096, past the end (28 bytes)"},
        {"keyframe count too large", goodIndex, Bytes().i(0x7fffffff).i(0).s, true, true,
         "record 'zeta.a.track' at offset 0 claims 2147483647 entries"},
        {"record cut short", Bytes().i(1).str("zeta.track").i(0).s, Bytes().i(0).i(2).i(4).i(1).str("fbo").i(8).s,
         true, true, "record 'zeta.track' at offset 0 is cut short at keyframe 1 of 2"},
        {"target without terminator", Bytes().i(1).str("zeta.track").i(0).s,
         Bytes().i(0).i(1).i(4).i(1).s + "fbo_name_runs_to_the_end", true, true, "is cut short at keyframe 0"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.writeIndex)
            dir.write("index.list", c.index);
        if (c.writeData)
            dir.write("track.data", c.data);
        Loaded l;
        loadInto(l, dir.path(), true);
        EXPECT_FALSE(l.ts) << c.what;
        EXPECT_NE(l.error.find(c.message), std::string::npos) << c.what << ": " << l.error;
        EXPECT_NE(l.error.find(dir.path()), std::string::npos) << c.what << ": names the file";
        // Errors about the index file also begin by saying they concern the track index.
        if (std::string(c.message).find("index.list'") != std::string::npos) {
            EXPECT_EQ(l.error.rfind("Track index '", 0), 0u) << c.what << ": says which file of the pack";
        }
    }
}

TEST(TrackSystemIO, PropertiesKeepOneFlagPerGroup) {
    TempDir dir;
    KRVDemosys::tracks = sampleSystem();
    // Flag false here is stored as 1 below, and a stored 0 loads as true.
    KRVDemosys::tracks->getTrackGroupByName("zeta")->getStartStopTrack()->setFlag(false);
    TrackSystemIO io(dir.path());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(io.saveStateData());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Saving track property for alpha\nSaving track property for zeta\n");
    EXPECT_EQ(readWholeFile(dir.path() + "/track.properties"), Bytes().i(2).str("alpha").i(0).str("zeta").i(1).s);

    // An entry for a group that no longer exists does not put the following ones out of step.
    dir.write("track.properties", Bytes().i(3).str("gone").i(1).str("alpha").i(1).str("zeta").i(0).s);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(io.loadStateData());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(KRVDemosys::tracks->getTrackGroupByName("alpha")->getStartStopTrack()->getFlag());
    EXPECT_TRUE(KRVDemosys::tracks->getTrackGroupByName("zeta")->getStartStopTrack()->getFlag());

    // Claims two entries but holds one name and no flag, so the load fails and names the file.
    dir.write("track.properties", Bytes().i(2).str("alpha").s);
    EXPECT_FALSE(io.loadStateData());
    EXPECT_NE(io.getErrorMessage().find("track.properties"), std::string::npos);
    delete KRVDemosys::tracks;
    KRVDemosys::tracks = nullptr;
}

TEST(TrackSystemIO, ReloadReplacesTheTimelineInPlaceOrLeavesItAsItWas) {
    TempDir dir;
    // The first load has only zeta.a's keys, so every start/stop track is a placeholder.
    dir.write("index.list", Bytes().i(1).str("zeta.a.track").i(0).s);
    dir.write("track.data", Bytes().i(1).i(20).i(0).f(2.0f).s);
    Loaded l;
    loadInto(l, dir.path(), true);
    ASSERT_TRUE(l.ts) << l.error;

    // The timeline rebuilt: priorities, intervals and keys all change, in the same track objects.
    std::unique_ptr<TrackSystem> rebuilt(sampleSystem());
    // Overwrites the pack with the full sample, whose priorities, intervals and keys all differ.
    ASSERT_TRUE(TrackSystemIO(dir.path()).savePack(rebuilt.get()));
    TrackSystemIO io(dir.path());
    testing::internal::CaptureStdout();
    // Reloads into the existing system; expectSample then finds the keys in the same effect track
    // objects.
    const bool reloaded = io.reloadPack(l.ts.get());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(reloaded) << io.getErrorMessage();
    expectSample(l);
    // Row 40 lies inside zeta's 10..50 interval, so the reloaded interval is what processing uses.
    l.ts->processSystem(2000, 40, 0);
    EXPECT_TRUE(l.ts->isEffectActive("zeta"));

    // A damaged pack or a start/stop track that does not alternate changes nothing.
    const std::string mismatch = Bytes().i(0).i(2).i(4).i(1).str("").i(8).i(1).str("").s;
    struct Case { const char* what; std::string index, data, message; };
    const Case cases[] = {
        {"cut data", readWholeFile(dir.path() + "/index.list"), "xx", "track.data"},
        {"mismatch", Bytes().i(1).str("zeta.track").i(0).s, mismatch, "zeta has keyframe mismatch"},
    };
    for (const Case& c : cases) {
        dir.write("index.list", c.index);
        dir.write("track.data", c.data);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(io.reloadPack(l.ts.get())) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_NE(io.getErrorMessage().find(c.message), std::string::npos) << c.what << ": " << io.getErrorMessage();
        SCOPED_TRACE(c.what);
        // A failed reload has left the sample in place unchanged.
        expectSample(l);
    }
}
