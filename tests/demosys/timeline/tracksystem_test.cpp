// Track groups and the track system: priority order and the per-frame passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demosys/effect/Effect.h"
#include "demosys/timeline/TrackSystem.h"

namespace {

// Appends "<pass>:<name>[@target]" to a shared log for every call.
class RecordingEffect : public Effect {
public:
    // Keeps a reference to log, which must outlive the effect.
    RecordingEffect(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void predraw(unsigned int) override { log.push_back("pre:" + name); }
    void draw(unsigned int, unsigned int, FBO* target) override {
        // Only whether the target is null shows up in the log.
        log.push_back("draw:" + name + (target ? "@fbo" : "@screen"));
    }
    void postdraw(unsigned int) override { log.push_back("post:" + name); }

private:
    std::string name;
    std::vector<std::string>& log;
};

// Only compared and checked for null here, never dereferenced.
FBO* const kTarget = reinterpret_cast<FBO*>(0x1000);

// Defaults to an interval from row 40 to row 80; the target goes on the start keyframe.
TrackGroup* makeGroup(const std::string& name, int priority, unsigned int start = 40, unsigned int stop = 80,
                      FBO* target = nullptr) {
    auto* g = new TrackGroup(name);
    auto* t = new TrackStartStop(priority);
    auto* s = new TrackStartStopKeyFrame(start, 1);
    s->renderTarget = target;
    t->insertInterval(s, new TrackStartStopKeyFrame(stop, 0));
    g->setStartStopTrack(t);
    return g;
}

// Lists "name=priority" in sorted order, so both the order and any renumbering show up.
std::vector<std::string> sortedNames(const TrackSystem& ts) {
    std::vector<std::string> names;
    for (int i = 0; i < ts.getSortedTrackGroupCount(); ++i)
        names.push_back(ts.getSortedTrackGroup(i)->getName() + "=" +
                        std::to_string(ts.getSortedTrackGroup(i)->getStartStopTrack()->getPriority()));
    return names;
}

}  // namespace

TEST(TrackSystem, PriorityOrderWithTiesInNameOrder) {
    TrackSystem ts;
    ts.addTrackGroup(makeGroup("c", 5));
    ts.addTrackGroup(makeGroup("a", 5));
    ts.addTrackGroup(makeGroup("b", 1));
    ts.createPrioritySystem();
    // The renumbering to 0, 1, 2 happens here: without this call the stored priorities stay (see
    // the next test).
    ts.prioritySanityCheck();
    EXPECT_EQ(sortedNames(ts), (std::vector<std::string>{"b=0", "a=1", "c=2"}));

    testing::internal::CaptureStdout();
    ts.printPriority();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Priority 0 = b\nPriority 1 = a\nPriority 2 = c\n");

    // Swaps the groups at places 0 and 1, while the priority numbers stay with the places.
    ts.swapTracks(0, 1);
    EXPECT_EQ(sortedNames(ts), (std::vector<std::string>{"a=0", "b=1", "c=2"}));
}

TEST(TrackSystem, SelectionSortExchangesMayReorderTies) {
    // Name order a(2) b(2) c(1): exchanging c into place 0 moves a behind b.
    TrackSystem ts;
    ts.addTrackGroup(makeGroup("a", 2));
    ts.addTrackGroup(makeGroup("b", 2));
    ts.addTrackGroup(makeGroup("c", 1));
    ts.createPrioritySystem();
    // Without prioritySanityCheck the stored priorities remain, so both b and a still show 2.
    EXPECT_EQ(sortedNames(ts), (std::vector<std::string>{"c=1", "b=2", "a=2"}));
}

TEST(TrackSystem, LookupsAndCounts) {
    TrackSystem ts;
    TrackGroup* g = makeGroup("glow", 0);
    g->addInterpolateTrack(new TrackInterpolate("x"));
    g->addInterpolateTrack(new TrackInterpolate("y"));
    ts.addTrackGroup(g);
    ts.addTrackGroup(makeGroup("blur", 0));
    EXPECT_EQ(ts.size(), 2);
    // Groups are indexed in name order: "blur" is first although "glow" was added first.
    EXPECT_EQ(ts.getTrackGroup(0)->getName(), "blur");
    EXPECT_EQ(ts.getTrackGroup(ts.size()), nullptr);
    EXPECT_EQ(ts.getTrackGroup(-1), nullptr);
    EXPECT_EQ(ts.getTrackGroupByName("glow"), g);
    EXPECT_EQ(ts.getTrackGroupByName("nothing"), nullptr);
    EXPECT_EQ(ts.size(), 2);  // an unknown lookup adds no empty entry
    // Two start/stop tracks plus glow's two interpolate tracks.
    EXPECT_EQ(ts.countAllTracks(), 4);
    EXPECT_EQ(g->getInterpolateTrackByName("y"), g->getInterpolateTrack(1));
    EXPECT_EQ(g->getInterpolateTrackByName("z"), nullptr);
}

TEST(TrackSystem, PassesRunInPriorityOrderWithEachTarget) {
    std::vector<std::string> log;
    RecordingEffect scene("scene", log), post("post", log);
    TrackSystem ts;
    TrackGroup* gPost = makeGroup("post", 9, 0, 100);
    gPost->effect = &post;
    TrackGroup* gScene = makeGroup("scene", 1, 40, 80, kTarget);
    gScene->effect = &scene;
    ts.addTrackGroup(gPost);
    ts.addTrackGroup(gScene);
    ts.createPrioritySystem();

    EXPECT_FALSE(ts.isEffectActive("post"));  // before the first frame
    // Row 40 is scene's start row, and post runs 0..100, so both groups are active.
    ts.processSystem(2000, 40, 16);
    // Every predraw comes first, then every draw, then every postdraw, each pass in priority
    // order.
    EXPECT_EQ(log, (std::vector<std::string>{"pre:scene", "pre:post", "draw:scene@fbo", "draw:post@screen",
                                             "post:scene", "post:post"}));
    EXPECT_TRUE(ts.isEffectActive("scene"));
    EXPECT_TRUE(ts.isEffectActive("post"));
    EXPECT_FALSE(ts.isEffectActive("other"));
}

TEST(TrackSystem, GroupIsCalledFromStartRowThroughStopRow) {
    std::vector<std::string> log;
    RecordingEffect fx("fx", log);
    TrackSystem ts;
    TrackGroup* g = makeGroup("fx", 0, 40, 80);
    g->effect = &fx;
    ts.addTrackGroup(g);
    ts.createPrioritySystem();
    struct Case { unsigned int time; bool called; };
    // At 20 rows a second: 1999 ms is row 39, 2000 is row 40, 4049 is row 80 and 4050 is row 81,
    // so the stop row is still drawn.
    for (const Case& c : {Case{1999, false}, Case{2000, true}, Case{4049, true}, Case{4050, false}}) {
        log.clear();
        ts.processSystem(c.time, c.time * 20 / 1000, 0);
        EXPECT_EQ(!log.empty(), c.called) << c.time;
        EXPECT_EQ(ts.isEffectActive("fx"), c.called) << c.time;
    }
}

TEST(TrackSystem, ValidationNamesTheGroup) {
    TrackSystem ts;
    ts.addTrackGroup(makeGroup("good", 0));
    auto* bad = new TrackGroup("bad");
    bad->setStartStopTrack(new TrackStartStop(1));
    // A lone stop keyframe (type 0) with no start keyframe before it.
    bad->getStartStopTrack()->addKeyframe(new TrackStartStopKeyFrame(3, 0));
    ts.addTrackGroup(bad);
    ts.createPrioritySystem();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ts.validateStartStopTracks());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Validating StartStop track data.\n"
              "--> row = 3, row=3, type = 0\n"
              "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A START KEYFRAME!\n"
              "--> StartStop Track : bad has keyframe mismatch\n");
}

TEST(TrackSystem, FillTrackMakesAValidTrack) {
    TrackStartStop t(0);
    // Fills the track with 1000 keyframes whose first one is a start keyframe, and the result
    // passes validation.
    TrackSystem::fillTrack(&t);
    EXPECT_EQ(t.getKeyframeCount(), 1000);
    EXPECT_TRUE(t.rowIsStartKeyFrame(t.getKeyframes().begin()->first));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(t.validateKeyframes());
    testing::internal::GetCapturedStdout();
}

TEST(TrackGroup, LocalTimeCountsFromTheIntervalStart) {
    std::unique_ptr<TrackGroup> g(makeGroup("fx", 0, 40, 80));
    // Row 50 is in the 40..80 interval, which starts at 2000 ms, so 2500 ms gives 500.
    EXPECT_EQ(g->getLocalTime(50, 2500), 500u);
    EXPECT_EQ(g->getLocalTime(40, 2000), 0u);
    // Row 90 is outside the interval, so the start row taken is 0 and the time is returned
    // unchanged.
    EXPECT_EQ(g->getLocalTime(90, 4500), 4500u);  // outside: start row 0
    TrackGroup empty("none");
    // A group without a start/stop track is never active.
    EXPECT_FALSE(empty.isActive(0, 0));
}
