// The post-process pass on llvmpipe: grading, fade and inversion on a flat picture, the letterbox
// frame, overlay choice and the two frame-time accumulators.
#include "tests/production/effects/effect_fixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "production/effects/PostProcessEffect.h"

namespace {

using effectfixture::near;
using effectfixture::RGB;
using effectfixture::windowPixel;

class PostProcessTest : public effectfixture::EffectTest {
protected:
    // The effect over a flat (200, 100, 50) source, its frame window covering the whole view.
    PostProcessEffect* effectOverFlatSource() {
        flat = solid({200, 100, 50, 255});
        rig->feed(rig->fbo("staging0"), flat.get());
        PostProcessEffect* e = rig->postProcess();
        openFrame(e, -1, 1, 2, 2);
        return e;
    }
    static void openFrame(PostProcessEffect* e, float x, float y, float w, float h) {
        fxrig::Rig::set(e, "frame_pos_x", x);
        fxrig::Rig::set(e, "frame_pos_y", y);
        fxrig::Rig::set(e, "frame_width", w);
        fxrig::Rig::set(e, "frame_height", h);
    }
    // The effect over a grey ramp, black at the left to white at the right.
    PostProcessEffect* effectOverRamp() {
        flat.reset(fxrig::makeTexture(256, 4, [](int x, int) {
            const unsigned char v = static_cast<unsigned char>(x);
            return fxrig::RGBA{v, v, v, 255};
        }));
        rig->feed(rig->fbo("staging0"), flat.get());
        PostProcessEffect* e = rig->postProcess();
        openFrame(e, -1, 1, 2, 2);
        return e;
    }
    // Grey levels of window column x, bottom to top.
    static std::vector<int> column(int x) {
        std::vector<int> out;
        for (int y = 0; y < 360; y += 4)
            out.push_back(windowPixel(x, y)[1]);
        return out;
    }
    static int spread(const std::vector<int>& v) {
        return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    }
    std::unique_ptr<Texture> flat;
};

TEST_F(PostProcessTest, GradesFadesAndInvertsTheSource) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> tracks;
        RGB expected;
    } cases[] = {
        {"all parameters 0 leave the picture", {}, {200, 100, 50}},
        {"negative 1 inverts", {{"negative", 1}}, {55, 155, 205}},
        {"fade 1 gives the fade colour", {{"fade", 1}, {"fade_r", 0.2f}, {"fade_g", 0.4f}, {"fade_b", 0.6f}}, {51, 102, 153}},
        {"fade 0.5 goes half way", {{"fade", 0.5f}, {"fade_r", 1}, {"fade_g", 1}, {"fade_b", 1}}, {228, 178, 153}},
        {"brightness adds", {{"brightness", 0.1f}}, {226, 126, 76}},
        {"contrast stretches about mid grey", {{"contrast", 1}}, {255, 73, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostProcessEffect* e = effectOverFlatSource();
        for (auto& [track, v] : c.tracks)
            ASSERT_TRUE(fxrig::Rig::set(e, track, v)) << track;
        frame(e);
        EXPECT_TRUE(near(c.expected, windowPixel(320, 180)));
        EXPECT_TRUE(near(c.expected, windowPixel(2, 2)));  // the frame window covers everything
    }
}

TEST_F(PostProcessTest, BlackBandsSurroundTheFrameWindow) {
    PostProcessEffect* e = effectOverFlatSource();
    openFrame(e, -0.5f, 0.5f, 1.0f, 1.0f);  // the middle half in both directions
    frame(e);
    const RGB picture{200, 100, 50}, black{0, 0, 0};
    EXPECT_TRUE(near(picture, windowPixel(320, 180)));
    EXPECT_TRUE(near(picture, windowPixel(165, 95)));   // just inside the bottom-left corner
    EXPECT_TRUE(near(picture, windowPixel(474, 265)));  // just inside the top-right corner
    EXPECT_TRUE(near(black, windowPixel(155, 180)));    // left band
    EXPECT_TRUE(near(black, windowPixel(485, 180)));    // right band
    EXPECT_TRUE(near(black, windowPixel(320, 275)));    // top band
    EXPECT_TRUE(near(black, windowPixel(320, 85)));     // bottom band
}

TEST_F(PostProcessTest, OverlayValueTruncatesAndOutOfRangeGivesTheFifth) {
    struct Case {
        float value;
        unsigned int index;
    } cases[] = {{0.5f, 0}, {0.0f, 0}, {1.0f, 1}, {3.7f, 3}, {5.0f, 5}, {9.0f, 5}, {-1.0f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PostProcessEffect* e = effectOverFlatSource();
        fxrig::Rig::set(e, "overlay", c.value);
        frame(e);
        EXPECT_EQ(c.index, e->getOverlayIndex());
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        // The fifth stand-in overlay is a white border down the left edge, clear elsewhere.
        const RGB left = windowPixel(10, 180);
        if (c.index == 5) {
            EXPECT_TRUE(near({255, 255, 255}, left));
        } else {
            EXPECT_TRUE(near({200, 100, 50}, windowPixel(320, 180)));
        }
        if (c.index == 0) {
            EXPECT_TRUE(near({200, 100, 50}, left));
        }
    }
}

TEST_F(PostProcessTest, NoiseAndDistortionAdvanceWithFrameTimeOnly) {
    PostProcessEffect* e = effectOverFlatSource();
    frame(e, 0, 1000);  // distort 0: only the noise moves
    EXPECT_FLOAT_EQ(0.25f, e->getNoiseOffset());
    EXPECT_FLOAT_EQ(0.0f, e->getDistortScroll());

    fxrig::Rig::set(e, "distort", 0.5f);
    frame(e, 1000, 1500);  // the scroll advances by frame time modulo one second
    EXPECT_FLOAT_EQ(0.625f, e->getNoiseOffset());
    EXPECT_FLOAT_EQ(0.5f, e->getDistortScroll());
    frame(e, 2500, 700);
    EXPECT_FLOAT_EQ(1.2f, e->getDistortScroll());  // not wrapped itself

    clearWindow(0, 0, 1);
    fxrig::Rig::set(e, "distort", 0.0f);
    frame(e, 3200, 0);  // paused: both stand still, the picture is still drawn
    EXPECT_FLOAT_EQ(0.8f, e->getNoiseOffset());
    EXPECT_FLOAT_EQ(1.2f, e->getDistortScroll());
    EXPECT_TRUE(near({200, 100, 50}, windowPixel(320, 180)));
}

TEST_F(PostProcessTest, AberrationFringesAndVignetteDarkenTowardTheEdges) {
    // Red is read further out than green, blue further in: on a ramp rising to the right, red
    // leads at the right edge and blue at the left; the middle keeps its grey.
    PostProcessEffect* e = effectOverRamp();
    fxrig::Rig::set(e, "aberration", 100);
    frame(e);
    const RGB right = windowPixel(600, 180), left = windowPixel(40, 180), middle = windowPixel(320, 180);
    EXPECT_GT(right[0], right[1] + 10);
    EXPECT_GT(right[1], right[2] + 10);
    EXPECT_LT(left[0] + 10, left[1]);
    EXPECT_LT(left[1] + 10, left[2]);
    EXPECT_TRUE(near({middle[1], middle[1], middle[1]}, middle));

    // Past the vignette's radius the picture darkens, to black at the corners.
    e = effectOverFlatSource();
    fxrig::Rig::set(e, "vignett_radius", 0.3f);
    frame(e);
    EXPECT_TRUE(near({200, 100, 50}, windowPixel(320, 180)));
    EXPECT_TRUE(near({0, 0, 0}, windowPixel(2, 2)));
    const RGB between = windowPixel(160, 90);  // half way to the corner
    EXPECT_LT(between[0], 190);
    EXPECT_GT(between[0], 20);
}

TEST_F(PostProcessTest, NoiseAndDistortionMoveThePictureFromFrameToFrame) {
    // Grain: a flat picture is no longer flat, and the grain jumps as time passes.
    PostProcessEffect* e = effectOverFlatSource();
    fxrig::Rig::set(e, "noise_strength", 0.3f);
    frame(e, 0, 40);
    const std::vector<int> grain = column(320);
    EXPECT_GT(spread(grain), 20);
    frame(e, 40, 40);
    EXPECT_NE(grain, column(320));

    // Distortion shifts each row sideways by its own amount: one column of a ramp no longer holds
    // one grey, and the shake scrolls on with time.
    e = effectOverRamp();
    frame(e);
    EXPECT_LE(spread(column(320)), 1);
    fxrig::Rig::set(e, "distort", 4);
    frame(e, 0, 250);
    const std::vector<int> shaken = column(320);
    EXPECT_GT(spread(shaken), 8);
    frame(e, 250, 250);
    EXPECT_NE(shaken, column(320));
}

TEST_F(PostProcessTest, LeavesDepthTestAndCullingOnAndTheColourBlack) {
    PostProcessEffect* e = effectOverFlatSource();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    frame(e);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(0.0f, colour[0] + colour[1] + colour[2]);
    glDisable(GL_CULL_FACE);
}

}  // namespace
