// The letterboxed 16:9 viewport and the projection that ScreenMetrics derives from a resolution.
#include <gtest/gtest.h>

#include "demosys/core/ScreenMetrics.h"

// The width is always kept and the height is width * 9 / 16, centred: 1280 x 1024 gives 720 and y
// = (1024 - 720) / 2 = 152; 2560 x 1080 gives 1440, so y goes negative.
TEST(ScreenMetrics, ViewportAlwaysFillsTheWidthAt16By9) {
    struct Case {
        int w, h;
        int x, y, vw, vh;
    } cases[] = {
        {1024, 768, 0, 96, 1024, 576},
        {1280, 1024, 0, 152, 1280, 720},
        {1280, 800, 0, 40, 1280, 720},
        {1920, 1080, 0, 0, 1920, 1080},
        {1280, 720, 0, 0, 1280, 720},
        {2560, 1080, 0, -180, 2560, 1440},  // wider than 16:9: cropped at top and bottom
    };
    for (const Case& c : cases) {
        ScreenMetrics m;
        m.setResolution(c.w, c.h);
        m.initView();
        EXPECT_EQ(c.x, m.getViewportX()) << c.w << "x" << c.h;
        EXPECT_EQ(c.y, m.getViewportY()) << c.w << "x" << c.h;
        EXPECT_EQ(c.vw, m.getViewportWidth()) << c.w << "x" << c.h;
        EXPECT_EQ(c.vh, m.getViewportHeight()) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(1.7777778f, m.getAspect()) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(50.0f, m.getFieldOfView());
    }
}

TEST(ScreenMetrics, ResizeRecomputesTheViewport) {
    ScreenMetrics m;
    m.setResolution(1920, 1080);
    m.initView();
    // resize keeps the 16:9 rule: 800 x 600 gives 450 high at y = 75.
    m.resize(800, 600);
    EXPECT_EQ(800, m.getWidth());
    EXPECT_EQ(600, m.getHeight());
    EXPECT_EQ(75, m.getViewportY());
    EXPECT_EQ(450, m.getViewportHeight());
}

TEST(ScreenMetrics, ProjectionIsTheStandardPerspective) {
    ScreenMetrics m;
    m.setResolution(1280, 800);
    m.setNear(1.0f);
    m.setFar(200.0f);
    m.initView();
    m.updateMatrix();
    const Matrix<float, 4, 4, 16> p = m.getProjectionMatrix();
    const float f = 2.1445069f;  // 1 / tan(25 degrees)
    // Column-major: element 0 is f / aspect, element 11 holds the -1 of the perspective divide,
    // and element 15 is 0.
    const float expected[16] = {f / 1.7777778f, 0, 0, 0, 0, f, 0, 0, 0, 0, -1.0100503f, -1, 0, 0, -2.0100503f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], p[i]) << "element " << i;
}

TEST(ScreenMetrics, Defaults) {
    ScreenMetrics m;
    EXPECT_EQ(2, m.quality);
    EXPECT_TRUE(m.isFullscreen());
    EXPECT_FALSE(m.getFullScreenOverride());
    EXPECT_TRUE(m.getVSync());
    EXPECT_EQ(0, m.getFSAASamples());
    EXPECT_FLOAT_EQ(1.0f, m.getNear());
    EXPECT_FLOAT_EQ(800.0f, m.getFar());
    // Before updateMatrix the projection is the identity; i % 5 == 0 picks the diagonal elements
    // 0, 5, 10 and 15.
    const Matrix<float, 4, 4, 16> p = m.getProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, p[i]) << "element " << i;
}
