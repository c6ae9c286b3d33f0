// Keyframe tracks: evaluation, intervals, lookups and validation.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timeline/TrackStartStop.h"

namespace {

using Code = TrackKeyFrameInterpolate::Interpolation;

// Builds a heap track named p holding a new keyframe for each entry. The caller owns it, and the
// tests hold it in a unique_ptr.
TrackInterpolate* makeParam(std::initializer_list<TrackKeyFrameInterpolate> keys) {
    auto* t = new TrackInterpolate("p");
    for (const auto& k : keys)
        t->addKeyframe(new TrackKeyFrameInterpolate(k.row, k.interpolation, k.value));
    return t;
}

// A made-up target address, compared only by identity in these tests.
FBO* const kTarget = reinterpret_cast<FBO*>(0x1000);

// A start keyframe rendering into target and its stop.
void addInterval(TrackStartStop& t, unsigned int start, unsigned int stop, FBO* target = kTarget) {
    // Type 1 marks the start and carries the target and its name; type 0 marks the stop.
    auto* s = new TrackStartStopKeyFrame(start, 1);
    s->renderTarget = target;
    s->renderTargetName = "fbo";
    t.insertInterval(s, new TrackStartStopKeyFrame(stop, 0));
}

// Rows in the order the track returned the keyframes.
std::vector<unsigned int> rowsOf(const std::vector<TrackKeyFrame*>& ks) {
    std::vector<unsigned int> rows;
    for (auto* k : ks)
        rows.push_back(k->row);
    return rows;
}

}  // namespace

TEST(TrackInterpolate, EveryCodeAtTheMiddleOfASegment) {
    // Keys 0 -> 0.0 and 20 -> 1.0; time 500 ms is row 10, t = 0.5.
    const double halfPi = 3.14159265358979323846 * 0.5;
    struct Case { int code; float expected; };
    // At t = 0.5: linear gives 0.5, ease-out gives cos(pi/4) ≈ 0.707, ease-in gives 1 - cos(pi/4)
    // ≈ 0.293, step holds the first value 0, and ramp gives t squared, 0.25.
    const Case cases[] = {
        {Code::LINEAR, 0.5f},
        {Code::EASE_OUT, static_cast<float>(std::cos(0.5 * halfPi))},
        {Code::EASE_IN, static_cast<float>(1.0 - std::cos(0.5 * halfPi))},
        {Code::STEP, 0.0f},
        {Code::RAMP, 0.25f},
        {7, 0.5f},  // unknown codes act as linear
    };
    for (const Case& c : cases) {
        std::unique_ptr<TrackInterpolate> t(makeParam({{0, c.code, 0.0f}, {20, Code::LINEAR, 1.0f}}));
        EXPECT_FLOAT_EQ(t->getValue(500), c.expected) << "code " << c.code;
        // On and after the last key every code gives the last value, 1.
        EXPECT_FLOAT_EQ(t->getValue(1000), 1.0f) << "on the last key, code " << c.code;
        EXPECT_FLOAT_EQ(t->getValue(5000), 1.0f) << "after the last key, code " << c.code;
    }
    // smooth meets linear at the middle; at t = 0.25 it is t^2 (3 - 2t).
    std::unique_ptr<TrackInterpolate> smooth(makeParam({{0, Code::SMOOTH, 0.0f}, {20, Code::LINEAR, 1.0f}}));
    // Row 5 is 250 ms, so t = 0.25: 0.0625 × 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(smooth->getValue(250), 0.15625f);
}

TEST(TrackInterpolate, FractionalRowsAndStepEdges) {
    std::unique_ptr<TrackInterpolate> lin(makeParam({{0, Code::LINEAR, 0.0f}, {20, Code::LINEAR, 1.0f}}));
    EXPECT_FLOAT_EQ(lin->getValue(525), 0.525f);  // row 10.5: interpolates within a row

    std::unique_ptr<TrackInterpolate> step(makeParam({{0, Code::STEP, 0.0f}, {20, Code::LINEAR, 1.0f}}));
    // Step holds 0 up to 999 ms and takes 1 exactly at row 20.
    EXPECT_FLOAT_EQ(step->getValue(999), 0.0f);
    EXPECT_FLOAT_EQ(step->getValue(1000), 1.0f);

    // Three keys: exactly on the middle key takes its value and its segment's code.
    std::unique_ptr<TrackInterpolate> three(
        makeParam({{0, Code::LINEAR, 0.0f}, {10, Code::STEP, 4.0f}, {20, Code::LINEAR, 8.0f}}));
    EXPECT_FLOAT_EQ(three->getValue(500), 4.0f);
    // 900 ms is row 18, in the segment from row 10, whose step code holds 4.
    EXPECT_FLOAT_EQ(three->getValue(900), 4.0f);
    // 250 ms is row 5, halfway along the linear segment from 0 to 4.
    EXPECT_FLOAT_EQ(three->getValue(250), 2.0f);
}

TEST(TrackInterpolate, OutsideTheKeys) {
    std::unique_ptr<TrackInterpolate> none(makeParam({}));
    EXPECT_FLOAT_EQ(none->getValue(1234), 0.0f);

    std::unique_ptr<TrackInterpolate> one(makeParam({{10, Code::LINEAR, 2.0f}}));
    EXPECT_FLOAT_EQ(one->getValue(450), 0.0f);  // row 9
    EXPECT_FLOAT_EQ(one->getValue(500), 2.0f);
    // After a single key, its value holds.
    EXPECT_FLOAT_EQ(one->getValue(90000), 2.0f);

    // Before the first of several keys: 0, not the first key's value.
    std::unique_ptr<TrackInterpolate> two(makeParam({{10, Code::LINEAR, 3.0f}, {20, Code::LINEAR, 5.0f}}));
    EXPECT_FLOAT_EQ(two->getValue(0), 0.0f);
    EXPECT_FLOAT_EQ(two->getValue(499), 0.0f);
    EXPECT_FLOAT_EQ(two->getValue(500), 3.0f);
}

TEST(TrackInterpolate, ClosestKeyframeAndDeleteKeyframe) {
    std::unique_ptr<TrackInterpolate> t(makeParam({{10, 0, 1.0f}, {20, 0, 2.0f}, {30, 0, 3.0f}}));
    // Between keys it returns the key before. Before the first key, on the last of several keys
    // and after it, it returns null, while a lone key is returned only on its own row.
    EXPECT_EQ(t->getClosestKeyframe(5), nullptr);
    EXPECT_EQ(t->getClosestKeyframe(10)->row, 10u);
    EXPECT_EQ(t->getClosestKeyframe(25)->row, 20u);
    EXPECT_EQ(t->getClosestKeyframe(30), nullptr);  // nothing after the last key
    EXPECT_EQ(t->getClosestKeyframeUpwards(25)->row, 20u);

    std::unique_ptr<TrackInterpolate> one(makeParam({{10, 0, 1.0f}}));
    EXPECT_EQ(one->getClosestKeyframe(10)->row, 10u);
    EXPECT_EQ(one->getClosestKeyframe(11), nullptr);

    t->deleteKeyframe(25);  // between keys: the one before goes
    EXPECT_FALSE(t->rowExists(20));
    t->deleteKeyframe(30);  // exactly on a key
    t->deleteKeyframe(99);  // nothing at or after: no change
    t->deleteKeyframe(5);   // before the first key: nothing before it
    // Of the four calls only those at 25 and 30 removed a key, leaving the one at 10.
    EXPECT_EQ(t->getKeyframeCount(), 1);
    EXPECT_TRUE(t->rowExists(10));
}

TEST(TrackInterpolate, KeyFrameRangeAddsTheNeighbours) {
    std::unique_ptr<TrackInterpolate> t(makeParam({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}));
    struct Case { unsigned int first, last; std::vector<unsigned int> rows; };
    // The key before first is added only when first falls between two keys (15 adds 10; 20 and 41
    // add nothing). The key after last is added whenever one exists (5 adds 10, 30 adds 40).
    const Case cases[] = {
        {15, 30, {10, 20, 30, 40}},
        {20, 30, {20, 30, 40}},
        {0, 5, {10}},
        {22, 25, {20, 30}},
        {35, 90, {30, 40}},
        {41, 90, {}},
    };
    for (const Case& c : cases) {
        std::vector<TrackKeyFrame*> out;
        t->getKeyFrameRange(c.first, c.last, out);
        EXPECT_EQ(rowsOf(out), c.rows) << c.first << ".." << c.last;
    }
}

TEST(TrackStartStop, ActivityTargetAndStartRowOfAnInterval) {
    TrackStartStop t(0);
    addInterval(t, 40, 80);
    struct Case { unsigned int row; bool active; bool target; unsigned int startRow; };
    // Both ends count as active and keep the target. getStartRow gives the start only from 40 to
    // 79, and 0 on the stop row itself.
    const Case cases[] = {
        {0, false, false, 0}, {39, false, false, 0}, {40, true, true, 40}, {60, true, true, 40},
        {79, true, true, 40}, {80, true, true, 0},   {81, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.isActive(0, c.row), c.active) << c.row;
        EXPECT_EQ(t.getRenderTarget(c.row), c.target ? kTarget : nullptr) << c.row;
        EXPECT_EQ(t.getStartRow(static_cast<int>(c.row)), c.startRow) << c.row;
        EXPECT_EQ(t.insideInterval(c.row), c.active) << c.row;
    }
    // An empty track answers inactive, no target and start row 0.
    TrackStartStop empty(0);
    EXPECT_FALSE(empty.isActive(0, 0));
    EXPECT_EQ(empty.getRenderTarget(0), nullptr);
    EXPECT_EQ(empty.getStartRow(0), 0u);
}

TEST(TrackStartStop, IntervalsAreChosenByRow) {
    TrackStartStop t(0);
    FBO* second = reinterpret_cast<FBO*>(0x2000);
    addInterval(t, 10, 20);
    addInterval(t, 30, 50, second);
    EXPECT_EQ(t.getRenderTarget(15), kTarget);
    EXPECT_EQ(t.getRenderTarget(25), nullptr);
    // The stop row still reports its interval's target.
    EXPECT_EQ(t.getRenderTarget(50), second);
    EXPECT_EQ(t.getStartRow(35), 30u);
    // nextKeyframe and prevKeyframe give -1 past either end. rangeEmpty counts both bounds, so
    // 21..30 holds the start at 30.
    EXPECT_EQ(t.nextKeyframe(20), 30);
    EXPECT_EQ(t.prevKeyframe(30), 20);
    EXPECT_EQ(t.nextKeyframe(50), -1);
    EXPECT_EQ(t.prevKeyframe(10), -1);
    EXPECT_TRUE(t.rangeEmpty(21, 29));
    EXPECT_FALSE(t.rangeEmpty(21, 30));
    EXPECT_TRUE(t.rowIsStartKeyFrame(30));
    EXPECT_FALSE(t.rowIsStartKeyFrame(50));

    struct Case { unsigned int first, last; std::vector<unsigned int> rows; };
    const Case cases[] = {
        {15, 15, {10, 20}},          // inside: the whole interval
        {0, 35, {10, 20, 30, 50}},   // ends inside the second: its stop is added
        {21, 29, {}},                // between intervals
        {51, 99, {}},
    };
    for (const Case& c : cases) {
        std::vector<TrackKeyFrame*> out;
        t.getKeyFrameRange(c.first, c.last, out);
        EXPECT_EQ(rowsOf(out), c.rows) << c.first << ".." << c.last;
    }
}

TEST(TrackStartStop, DeleteIntervalRemovesBothEnds) {
    TrackStartStop t(0);
    addInterval(t, 10, 20);
    addInterval(t, 30, 40);
    t.deleteInterval(25);  // outside every interval
    // Nothing was removed: both intervals' four keyframes remain.
    EXPECT_EQ(t.getKeyframeCount(), 4);
    t.deleteInterval(15);  // inside: via the stop
    EXPECT_FALSE(t.rowExists(10));
    EXPECT_FALSE(t.rowExists(20));
    t.deleteInterval(30);  // on the start
    EXPECT_EQ(t.getKeyframeCount(), 0);
}

TEST(Track, MoveRowReplacesAndReports) {
    TrackStartStop t(0);
    addInterval(t, 10, 20);
    // Only the move that happened prints; the empty row and the same row print nothing.
    testing::internal::CaptureStdout();
    t.moveRow(20, 10);  // onto an occupied row: the stop replaces the start
    t.moveRow(5, 6);    // nothing there
    t.moveRow(10, 10);  // same row
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Moved row from 20 to 10\n");
    // The stop, type 0, now stands alone at row 10.
    ASSERT_EQ(t.getKeyframeCount(), 1);
    EXPECT_EQ(t.getKeyframe(10)->type, 0);
    EXPECT_EQ(t.getKeyframe(10)->row, 10u);
}

TEST(Track, ValidationNamesTheBrokenKeyframe) {
    // Types must alternate start (1) then stop (0), beginning with a start. Type 2 after a start
    // is reported like a second start, and the message shows the broken keyframe's row twice with
    // its type.
    struct Case { std::vector<std::pair<unsigned int, int>> keys; bool valid; std::string out; };
    const Case cases[] = {
        {{}, true, ""},
        {{{0, 1}, {5, 0}, {9, 1}}, true, ""},  // an unclosed interval is valid
        {{{0, 1}, {10, 1}}, false,
         "--> row = 10, row=10, type = 1\n"
         "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A STOP KEYFRAME!\n"},
        {{{0, 0}, {10, 1}}, false,
         "--> row = 0, row=0, type = 0\n"
         "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A START KEYFRAME!\n"},
        {{{0, 1}, {4, 2}}, false,
         "--> row = 4, row=4, type = 2\n"
         "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A STOP KEYFRAME!\n"},
    };
    for (const Case& c : cases) {
        TrackStartStop t(0);
        for (auto [row, type] : c.keys)
            t.addKeyframe(new TrackStartStopKeyFrame(row, type));
        testing::internal::CaptureStdout();
        EXPECT_EQ(t.validateKeyframes(), c.valid);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
}
