// Start keyframe targets are resolved against the framebuffer pool when a pack is loaded.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/effect/Effect.h"
#include "demosys/gpu/FBO.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"

namespace {

// Encodes v as four bytes, lowest byte first, the integer layout the pack files use; for example
// 258 gives the bytes 02 01 00 00.
std::string le(int v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k)
        s[k] = static_cast<char>((static_cast<unsigned int>(v) >> (8 * k)) & 0xff);
    return s;
}

// Appends the NUL that ends every name stored in the pack, so "nope" takes five bytes.
std::string str(const std::string& v) { return v + std::string(1, '\0'); }

class TargetEffect : public Effect {
public:
    void draw(unsigned int, unsigned int, FBO* t) override { target = t; }
    // Starts as a non-null sentinel, so a null target after processSystem shows that draw ran and
    // was handed null, not that it never ran.
    FBO* target = reinterpret_cast<FBO*>(1);
};

}  // namespace

TEST(TrackSystemIOTargets, NamesResolveThroughTheFramebufferPool) {
    ASSERT_TRUE(GLWindow::open());
    KRVDemosys::fboDataPool = new DataFBOPool();
    FBO* blur = new FBO(64, 64);
    // The name registered here is the one the start keyframe of "held" must resolve to when the
    // pack is loaded.
    KRVDemosys::fboDataPool->addFBO("blur_fbo", blur);

    TempDir dir;
    // "held" renders rows 10..50 into blur_fbo; "missing" names a framebuffer the pool lacks.
    const std::string held = le(3) + le(2) + le(10) + le(1) + str("blur_fbo") + le(50) + le(0);
    // Two index entries, each a name and an offset into track.data; "missing.track" starts right
    // after the held record, which is 33 bytes: four integers (16), "blur_fbo" with its NUL (9)
    // and the stop keyframe's two integers (8).
    dir.write("index.list", le(2) + str("held.track") + le(0) + str("missing.track") + le(int(held.size())));
    dir.write("track.data", held + le(0) + le(2) + le(10) + le(1) + str("nope") + le(50) + le(0));

    TargetEffect heldFx, missingFx;
    std::vector<std::string> names = {"held", "missing"};
    std::vector<Effect*> effects = {&heldFx, &missingFx};
    TrackSystemIO io(dir.path());
    // Captures stdout only to keep the loader's messages out of the test output.
    testing::internal::CaptureStdout();
    std::unique_ptr<TrackSystem> ts(io.loadPack(names, effects));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ts) << io.getErrorMessage();

    // getKeyframe takes a row, so 10 is the start keyframe of the 10..50 interval.
    auto* k = static_cast<TrackStartStopKeyFrame*>(ts->getTrackGroupByName("held")->getStartStopTrack()->getKeyframe(10));
    EXPECT_EQ(k->renderTarget, blur);
    EXPECT_EQ(k->renderTargetName, "blur_fbo");
    auto* m = static_cast<TrackStartStopKeyFrame*>(ts->getTrackGroupByName("missing")->getStartStopTrack()->getKeyframe(10));
    EXPECT_EQ(m->renderTarget, nullptr);
    EXPECT_EQ(m->renderTargetName, "screen");
    // After renumbering the stored priority 3 only decides the order.
    EXPECT_EQ(ts->getSortedTrackGroup(1)->getName(), "held");
    EXPECT_EQ(ts->getSortedTrackGroup(1)->getStartStopTrack()->getPriority(), 1);

    // Row 20 lies inside both 10..50 intervals, so both effects draw and each records the target
    // it was handed.
    ts->processSystem(1000, 20, 0);
    EXPECT_EQ(heldFx.target, blur);
    EXPECT_EQ(missingFx.target, nullptr);

    // Saved again: the held name stays, the unknown one is now the window.
    TempDir out;
    ASSERT_TRUE(TrackSystemIO(out.path()).savePack(ts.get()));
    const std::string data = readWholeFile(out.path() + "/track.data");
    EXPECT_NE(data.find(str("blur_fbo")), std::string::npos);
    EXPECT_EQ(data.find("nope"), std::string::npos);

    delete KRVDemosys::fboDataPool;
    KRVDemosys::fboDataPool = nullptr;
}

namespace {
class FaultyEffect : public Effect {
public:
    // Leaves a GL_INVALID_ENUM pending; the non-checking branch below reads that same error back.
    void draw(unsigned int, unsigned int, FBO*) override { glEnable(GL_TEXTURE_2D_ARRAY); }  // not for glEnable
};
}  // namespace

// A checking build counts the GL error of an effect's draw under its instance name; another build
// leaves it pending for whoever looks next.
TEST(TrackSystemGLCheck, CountsAnEffectsErrorsInCheckingBuildsOnly) {
    ASSERT_TRUE(GLWindow::open());
    // Drains any error left by window setup, so the only error counted or left pending is the
    // effect's.
    while (glGetError() != GL_NO_ERROR) {
    }
    FaultyEffect faulty;
    TrackSystem ts;
    auto* g = new TrackGroup("faulty_effect");
    g->effect = &faulty;
    g->setStartStopTrack(new TrackStartStop(0));
    // A single start keyframe at row 0 and no stop keyframe, so the group is active at row 0.
    g->getStartStopTrack()->addKeyframe(new TrackStartStopKeyFrame(0, 1));
    ts.addTrackGroup(g);
    // Builds the sorted group list that processSystem walks; without it the group would not be
    // drawn.
    ts.createPrioritySystem();

    testing::internal::CaptureStdout();
    ts.processSystem(0, 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (TrackSystem::checksGLErrors()) {
        EXPECT_EQ(ts.getFrameGLErrors(), 1);
        EXPECT_EQ(ts.getGLErrors(), 1);
        EXPECT_EQ(ts.getGLErrorFrames(), 1);
        EXPECT_NE(out.find("[GL_ERROR LOCATION = 'faulty_effect:draw']"), std::string::npos) << out;
        // The checking build has consumed the error while counting it, so nothing is left pending
        // afterwards.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    } else {
        EXPECT_EQ(ts.getGLErrors(), 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    }
}
