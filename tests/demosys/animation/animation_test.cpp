// Camera paths (file format, linear and Catmull-Rom evaluation, out-of-range progress) and the
// per-object curves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demosys/animation/Animation.h"
#include "demosys/animation/AnimationParser.h"
#include "demosys/animation/KRVAnimation.h"
#include "demosys/animation/Keyframe.h"
#include "support/ResourceDirTest.h"

namespace {

using V3 = Vector<float, 3>;

void expectNear(V3 expected, V3 actual) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4f) << "component " << i;
}

// Keyframe k at position (k, 10k, 0), pitch k, heading -k.
std::unique_ptr<Animation> path(int n, int type) {
    auto a = std::make_unique<Animation>();
    for (int k = 0; k < n; ++k)
        a->addKeyframe(new Keyframe(V3(static_cast<float>(k), 10.0f * k, 0), static_cast<float>(k), -static_cast<float>(k)));
    a->setInterpolationType(type);
    return a;
}

// The standard output of next(t).
std::string step(Animation& a, double t) {
    testing::internal::CaptureStdout();
    a.next(t);
    return testing::internal::GetCapturedStdout();
}

class AnimationParserTest : public ResourceDirTest {
protected:
    std::unique_ptr<Animation> parse(const std::string& text) {
        dir.write("resources/misc/path.ani", text);
        parser = std::make_unique<AnimationParser>("resources/misc/path.ani");
        return std::unique_ptr<Animation>(parser->parse());
    }
    std::unique_ptr<AnimationParser> parser;
};

}  // namespace

TEST_F(AnimationParserTest, ReadsKeyframesLeniently) {
    // A carriage return after the header, blank lines, extra blanks between fields.
    auto a = parse("KRVANI1\r\n\nkeyframes 2\npos 1 2 3\n  \nrot 4   5\npos -1.5 0 2e1\nrot 0 90\nignored\n");
    ASSERT_TRUE(a) << parser->getErrorMessage();
    ASSERT_EQ(2, a->countKeyFrames());
    expectNear({1, 2, 3}, a->getKeyFrame(0)->getPosition());
    EXPECT_FLOAT_EQ(4, a->getKeyFrame(0)->getPitch());
    EXPECT_FLOAT_EQ(5, a->getKeyFrame(0)->getHeading());
    expectNear({-1.5f, 0, 20}, a->getKeyFrame(1)->getPosition());

    // Fewer pairs than declared: the missing keyframes are zeros; missing fields read as 0.
    a = parse("KRVANI1\nkeyframes 3\npos 1 2\nrot 7\n");
    ASSERT_TRUE(a);
    ASSERT_EQ(3, a->countKeyFrames());
    expectNear({1, 2, 0}, a->getKeyFrame(0)->getPosition());
    EXPECT_FLOAT_EQ(0, a->getKeyFrame(0)->getHeading());
    expectNear({0, 0, 0}, a->getKeyFrame(2)->getPosition());
    EXPECT_EQ("Animation { keyframes = 3 }\n", a->toString());

    EXPECT_EQ(0, parse("KRVANI1\nkeyframes 0\n")->countKeyFrames());
}

TEST_F(AnimationParserTest, RefusesMissingFilesWrongHeadersAndAbsurdCounts) {
    EXPECT_EQ(nullptr, parse("KRVANI2\nkeyframes 1\n"));
    EXPECT_FALSE(parser->isValid());
    EXPECT_EQ("Error while loading animation data\nFile : 'resources/misc/path.ani' have invalid header\n",
              parser->getErrorMessage());

    EXPECT_EQ(nullptr, parse("KRVANI1\nkeyframes 2000000000\n"));
    EXPECT_NE(std::string::npos, parser->getErrorMessage().find("declares 2000000000 keyframes"));

    AnimationParser missing("resources/misc/none.ani");
    EXPECT_EQ(nullptr, missing.parse());
    EXPECT_EQ("Error while loading animation data\nFile 'resources/misc/none.ani' not found!\n",
              missing.getErrorMessage());
}

TEST(Animation, LinearRunsBetweenNeighboursAndKeepsTheResultOutOfRange) {
    auto a = path(3, Animation::LINEAR);
    EXPECT_EQ("", step(*a, 0.75));  // halfway between keyframes 1 and 2
    expectNear({1.5f, 15, 0}, a->getPosition());
    EXPECT_FLOAT_EQ(1.5f, a->getPitch());
    EXPECT_FLOAT_EQ(-1.5f, a->getHeading());
    EXPECT_EQ("OUT OF RANGE 2\n", step(*a, 1.0));
    expectNear({1.5f, 15, 0}, a->getPosition());
    EXPECT_EQ("OUT OF RANGE -1\n", step(*a, -0.25)) << "before the start never reads keyframe -1";

    auto empty = path(0, Animation::LINEAR);
    for (double t : {0.0, 0.5, 0.99})
        EXPECT_NE("", step(*empty, t)) << t;
}

TEST(Animation, CatmullRomRunsFromTheSecondToTheLastButOneKeyframe) {
    auto a = path(4, Animation::CATMULL_ROM);
    step(*a, 0.0);
    expectNear({1, 10, 0}, a->getPosition());
    EXPECT_FLOAT_EQ(1, a->getPitch());
    step(*a, 0.5);  // evenly spaced keyframes: the spline is the straight line
    expectNear({1.5f, 15, 0}, a->getPosition());
    EXPECT_EQ("OUT OF RANGE [0] -> 1\n", step(*a, 1.0));
    expectNear({1.5f, 15, 0}, a->getPosition());

    auto shortPath = path(3, Animation::CATMULL_ROM);
    EXPECT_EQ("OUT OF RANGE [-1] -> 0\n", step(*shortPath, 0.0));
}

TEST(KRVAnimation, CurvesHoldTheirEndsAndInterpolateBetween) {
    KRVAnimation curve;
    EXPECT_FALSE(curve.hasTranslationCurve());
    expectNear({0, 0, 0}, curve.getTranslation(1.0f));
    const V3 a(1, 2, 3), b(5, 10, -1);
    curve.addTranslation(0, a);
    curve.addTranslation(1000, V3(9, 9, 9));
    curve.addTranslation(1000, b);  // replaces
    curve.setInterpolationType(KRVAnimation::LINEAR);
    expectNear(a + (b - a) * 0.25f, curve.getTranslation(0.25f));
    expectNear(a, curve.getTranslation(-1.0f));
    expectNear(b, curve.getTranslation(2.0f));
    expectNear(b, curve.getTranslation(1e12f));  // saturates instead of wrapping

    // Two keys, Catmull-Rom: the ends are their own outer neighbours, f = 0.5 is the midpoint.
    curve.setInterpolationType(KRVAnimation::CATMULL_ROM);
    expectNear((a + b) * 0.5f, curve.getTranslation(0.5f));
    // With a third key the neighbours shape the curve: it no longer runs straight.
    curve.addRotation(0, {0, 0, 0});
    curve.addRotation(1000, {10, 0, 0});
    curve.addRotation(2000, {0, 0, 0});
    EXPECT_TRUE(curve.hadRotationCurve());
    EXPECT_GT(curve.getRotation(0.5f).x, 5.0f);
}
