// What the loading screens put on screen, read back after their swap.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "demosys/loader/ProgressBar.h"
#include "krvutils/KRVIO.h"
#include "loader_fixture.h"
#include "production/BrimlockProgressBar.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"

namespace {

// Window size in pixels. at() maps device coordinates onto this grid, so it must match the size
// passed to GLWindow::open and the viewport.
const int kW = 640, kH = 360;

// The stream operator below lets gtest print a mismatched colour as three numbers.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// The pixel at a point of normalised device space, from the picture just drawn. The bars swap
// buffers themselves; llvmpipe keeps the back buffer's contents across the swap, so read there.
Rgb at(float x, float y) {
    unsigned char px[3] = {};
    // The conversion truncates. For example, x = -0.875 gives (0.125 / 2) * 640 = 40, and y = 0
    // gives row 180.
    glReadPixels(static_cast<int>((x + 1.0f) / 2.0f * kW), static_cast<int>((y + 1.0f) / 2.0f * kH), 1, 1,
                 GL_RGB, GL_UNSIGNED_BYTE, px);
    // The unsigned bytes widen to int, so each channel reads 0 to 255.
    return {px[0], px[1], px[2]};
}

class ProgressDrawTest : public testing::Test {
protected:
    // Every test opens its own window. ASSERT ends the test at once if there is no context. The
    // viewport covers the whole window so that device coordinates land on the pixels at() expects.
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open(kW, kH));
        glViewport(0, 0, kW, kH);
    }
};

}  // namespace

TEST_F(ProgressDrawTest, PlainBarFillFollowsTheTicks) {
    ProgressBar bar(0.2f, 1.8f, 0.0f, 4);  // inner fill from x = -0.885 over 1.77 x progress
    bar.tick();
    EXPECT_EQ(kWhite, at(-0.875f, 0.0f)) << "fill start";
    // After one of four ticks the fill edge is at -0.885 + 0.4425 = -0.4425. Sampling 0.02 to
    // either side gives white at -0.4625 and black at -0.4225.
    EXPECT_EQ(kWhite, at(-0.885f + 1.77f * 0.25f - 0.02f, 0.0f));
    EXPECT_EQ(kBlack, at(-0.885f + 1.77f * 0.25f + 0.02f, 0.0f));
    EXPECT_EQ(kWhite, at(0.0f, 0.099f)) << "outer frame";
    EXPECT_EQ(kBlack, at(0.0f, 0.5f)) << "cleared around the bar";
    for (int i = 0; i < 3; ++i)
        bar.tick();
    // The fourth tick completes the total of 4, so the fill reaches the right end.
    EXPECT_EQ(kWhite, at(0.87f, 0.0f)) << "full at the last tick";
}

TEST_F(ProgressDrawTest, DrawingLeavesTheCallersStateAlone) {
    // Depth, culling, a doubled projection and the texture matrix mode are set before draw, so the
    // checks below can tell whether draw restored them.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);
    glMatrixMode(GL_TEXTURE);
    ProgressBar bar;
    bar.draw();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_TEXTURE, mode);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(2.0f, projection[0]);
    // Put back the defaults this test changed, then confirm that no GL error was raised along the
    // way.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

class BrimlockBarTest : public ProgressDrawTest {
protected:
    void SetUp() override {
        ProgressDrawTest::SetUp();
        previous = std::filesystem::current_path();
        // The resource paths are relative, so the temporary directory becomes the working
        // directory. The two solid pictures give a blue background and a red reveal layer.
        std::filesystem::current_path(dir.path());
        KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
        dir.write("resources/graphics/Loader1.png", loaderfixture::solidPng(8, 8, {0, 0, 255}));
        dir.write("resources/graphics/Loader2.png", loaderfixture::solidPng(8, 8, {255, 0, 0, 255}));
    }
    // The old directory is restored here, before the dir member is destroyed after TearDown.
    void TearDown() override { std::filesystem::current_path(previous); }
    TempDir dir;
    std::filesystem::path previous;
};

TEST_F(BrimlockBarTest, RevealGrowsFromTheLeftInThirteenSteps) {
    BrimlockProgressBar bar;
    // With no minimum interval between redraws, each tick draws, and the readback sees the latest
    // state.
    bar.setMinRedrawInterval(0);
    bar.loadData();
    ASSERT_EQ(2, bar.getResourceCount());
    EXPECT_EQ("resources/graphics/Loader1.png", bar.getResource(0));
    EXPECT_EQ("resources/graphics/Loader2.png", bar.getResource(1));
    // 26 ticks over 13 reveal steps means two ticks per step.
    bar.setTicks(26);

    bar.draw();
    EXPECT_EQ(0, bar.revealSteps());
    EXPECT_EQ(kBlue, at(-0.99f, 0.0f)) << "no ticks: background only";

    for (int i = 0; i < 3; ++i)
        bar.tick();
    EXPECT_EQ(2, bar.revealSteps());  // edges 0 and 2 are below 3 ticks, 4 is not
    EXPECT_EQ(kRed, at(-0.75f, 0.5f)) << "second step reaches x = -0.72";
    EXPECT_EQ(kBlue, at(-0.69f, 0.5f));

    for (int i = 3; i < 26; ++i)
        bar.tick();
    EXPECT_EQ(13, bar.revealSteps());
    // The bottom-right corner is covered only once the final step extends past the edge.
    EXPECT_EQ(kRed, at(0.99f, -0.99f)) << "the last step reaches past the right edge";
}

TEST_F(BrimlockBarTest, RevealStepCountByTicks) {
    // ticks -> quads, for a total of 26 (edge step 2) and of 6 (edge step 6/13: accumulated in
    // single precision, thirteen steps fall just short of 6 and a fourteenth quad is drawn).
    const struct { int total, ticks, steps; } cases[] = {
        {26, 0, 0}, {26, 1, 1}, {26, 2, 1}, {26, 3, 2}, {26, 25, 13}, {26, 26, 13}, {6, 1, 3}, {6, 6, 14},
    };
    for (const auto& c : cases) {
        // The empty draw lets ticks advance the count without GL drawing or loading pictures. Each
        // case builds a fresh bar.
        struct Quiet : BrimlockProgressBar {
            void draw() override {}
        } bar;
        bar.setTicks(c.total);
        for (int i = 0; i < c.ticks; ++i)
            bar.tick();
        EXPECT_EQ(c.steps, bar.revealSteps()) << c.total << " total, " << c.ticks << " ticks";
    }
}

TEST_F(BrimlockBarTest, MissingPictureFallsBackToThePlainBar) {
    // Loader2 is removed before loadData so that the unreadable-file path runs.
    std::filesystem::remove("resources/graphics/Loader2.png");
    BrimlockProgressBar bar;
    testing::internal::CaptureStdout();
    bar.loadData();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("'resources/graphics/Loader2.png' is missing or unreadable")) << log;
    // The missing path is still listed as a resource.
    EXPECT_EQ(2, bar.getResourceCount());

    bar.setTicks(2);
    bar.tick();
    bar.tick();
    // With no picture loaded, the centre stays cleared, and two of two ticks draw the plain bar
    // full near the bottom.
    EXPECT_EQ(kBlack, at(0.0f, 0.0f)) << "no background picture";
    EXPECT_EQ(kWhite, at(0.0f, -0.9f)) << "the plain bar, full";
}
