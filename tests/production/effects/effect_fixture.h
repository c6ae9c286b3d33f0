#pragma once
// What the image-effect tests share: one 640 x 360 window, the effect rig with the production's
// shaders from the source tree, and pixel reads of the window.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "support/GLWindow.h"
#include "tools/fxview/EffectRig.h"

namespace effectfixture {

using RGB = std::array<int, 3>;

inline RGB windowPixel(int x, int y) {
    unsigned char px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

// Each channel within `tolerance` of the expected value.
inline ::testing::AssertionResult near(const RGB& expected, const RGB& actual, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(expected[i] - actual[i]) > tolerance)
            return ::testing::AssertionFailure() << "expected (" << expected[0] << "," << expected[1] << ","
                                                 << expected[2] << ") got (" << actual[0] << "," << actual[1]
                                                 << "," << actual[2] << ")";
    return ::testing::AssertionSuccess();
}

class EffectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!GLWindow::open(640, 360))
            return;
        metrics.resize(640, 360);
        KRVDemosys::screenMetrics = &metrics;
        rig = std::make_unique<fxrig::Rig>(KRV_SOURCE_DIR "/resources/shaders/");
    }
    static void TearDownTestSuite() {
        rig.reset();
        KRVDemosys::screenMetrics = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(rig) << "no GL window (run under Xvfb)";
        ASSERT_TRUE(rig->ok()) << rig->error();
        clearWindow(0, 0, 0);
    }

    static void clearWindow(float r, float g, float b) {
        FBO::bind(nullptr);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }

    // One frame of `e` into the window (or `target`), as the timeline calls it.
    static void frame(Effect* e, unsigned int time = 0, unsigned int frameTime = 33, FBO* target = nullptr) {
        e->predraw(time);
        e->draw(time, frameTime, target);
        e->postdraw(time);
        FBO::bind(nullptr);
    }

    // A 4 x 4 texture of one colour, owned by the test.
    static std::unique_ptr<Texture> solid(fxrig::RGBA c) {
        return std::unique_ptr<Texture>(fxrig::makeTexture(4, 4, [c](int, int) { return c; }));
    }

    static inline ScreenMetrics metrics;
    static inline std::unique_ptr<fxrig::Rig> rig;
};

}  // namespace effectfixture
