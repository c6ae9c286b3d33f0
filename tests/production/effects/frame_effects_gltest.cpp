// Glow, zoom blur, depth of field and the camera on llvmpipe, read back from the window.
#include "tests/production/effects/effect_fixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "production/effects/CameraLensEffect.h"
#include "production/effects/DOFEffect.h"
#include "production/effects/GlowEffect.h"
#include "production/effects/RadialBlurEffect.h"

namespace {

using effectfixture::near;
using effectfixture::RGB;
using effectfixture::windowPixel;

using FrameEffectTest = effectfixture::EffectTest;

// Left half dark grey (77), right half bright grey (230).
fxrig::RGBA halves(int x, int) {
    return x < 32 ? fxrig::RGBA{77, 77, 77, 255} : fxrig::RGBA{230, 230, 230, 255};
}

TEST_F(FrameEffectTest, GlowBrightensOnlyWhatPassesTheThreshold) {
    std::unique_ptr<Texture> picture(fxrig::makeTexture(64, 64, halves));
    rig->feed(rig->fbo("glow_pre"), picture.get());
    GlowEffect* glow = rig->glow();
    frame(glow);
    EXPECT_TRUE(near({77, 77, 77}, windowPixel(80, 180)));  // kernel_amp 0: no glow at all
    EXPECT_TRUE(near({230, 230, 230}, windowPixel(560, 180)));

    // Grading 2c − 1: the dark half is cut to black, the bright half passes.
    fxrig::Rig::set(glow, "post_brightness", -0.5f);
    fxrig::Rig::set(glow, "post_contrast", 1.0f);
    fxrig::Rig::set(glow, "blur_radius", 1.0f);
    fxrig::Rig::set(glow, "kernel_amp", 1.0f);
    frame(glow);
    EXPECT_TRUE(near({77, 77, 77}, windowPixel(80, 180)));
    EXPECT_GT(windowPixel(560, 180)[0], 240);
    // Near the edge the blurred light spills onto the dark side.
    EXPECT_GT(windowPixel(312, 180)[0], 77 + 5);
}

TEST_F(FrameEffectTest, GlowLeavesDepthTestAndCullingOn) {
    GlowEffect* glow = rig->glow();
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        if (before) {
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
        }
        frame(glow);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    }
    glDisable(GL_CULL_FACE);
}

TEST_F(FrameEffectTest, ZoomBlurFadesItsThirtyPassesByNumPasses) {
    // Pass k blends with alpha 1 − (k − 1) / num_passes; after the 30th step the alpha is
    // 1 − 30 / num_passes and the zoom has grown by one.
    struct Case {
        float numPasses;
        float finalAlpha;
    } cases[] = {{30, 0.0f}, {10, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numPasses);
        RadialBlurEffect* blur = rig->radialBlur();
        fxrig::Rig::set(blur, "num_passes", c.numPasses);
        frame(blur);
        EXPECT_NEAR(c.finalAlpha, blur->getAlpha(), 1e-4);
        EXPECT_NEAR(2.0f, blur->getZoomFactor(), 1e-4);
    }
}

TEST_F(FrameEffectTest, ZoomBlurStreaksBrightPartsOutward) {
    // A white disc in the middle of black.
    std::unique_ptr<Texture> disc(fxrig::makeTexture(64, 64, [](int x, int y) {
        const int dx = x - 32, dy = y - 32;
        return dx * dx + dy * dy < 8 * 8 ? fxrig::RGBA{255, 255, 255, 255} : fxrig::RGBA{0, 0, 0, 255};
    }));
    rig->feed(rig->fbo("staging1"), disc.get());
    RadialBlurEffect* blur = rig->radialBlur();
    fxrig::Rig::set(blur, "num_passes", 30);
    frame(blur);  // multiply 0: the picture alone
    EXPECT_TRUE(near({255, 255, 255}, windowPixel(320, 180)));
    EXPECT_TRUE(near({0, 0, 0}, windowPixel(320 + 100, 180)));

    fxrig::Rig::set(blur, "multiply", 1);
    frame(blur);
    EXPECT_TRUE(near({255, 255, 255}, windowPixel(320, 180)));
    EXPECT_GT(windowPixel(320 + 100, 180)[0], 20);   // just outside the disc: a streak
    EXPECT_TRUE(near({0, 0, 0}, windowPixel(5, 5)));  // far corners stay dark
}

TEST_F(FrameEffectTest, DepthOfFieldBlursByDistance) {
    // Stripes two texels wide: sharp they alternate black and white, blurred they turn grey. The
    // depth ramp puts the left edge at the near plane and the right edge at the far one.
    std::unique_ptr<Texture> stripes(fxrig::makeTexture(256, 8, [](int x, int) {
        return (x / 2) % 2 ? fxrig::RGBA{255, 255, 255, 255} : fxrig::RGBA{0, 0, 0, 255};
    }));
    rig->feed(rig->fbo("offscreen1"), stripes.get(), true);
    DOFEffect* dof = rig->dof();
    fxrig::Rig::set(dof, "focus_range", 0.3f);
    frame(dof);
    auto contrast = [](int x0) {
        int lo = 255, hi = 0;
        for (int x = x0; x < x0 + 20; ++x) {
            const int v = windowPixel(x, 180)[1];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    EXPECT_GT(contrast(5), 200);   // within the focus range: sharp
    EXPECT_LT(contrast(600), 60);  // far away: blurred to grey
}

TEST_F(FrameEffectTest, CameraSetsTheViewInPredraw) {
    struct Case {
        const char* what;
        float eye[3], look[3], tilt;
        float point[3];     // a world point
        float expected[3];  // where the view puts it
    } cases[] = {
        {"looking down −z from z = 5", {0, 0, 5}, {0, 0, 0}, 0, {0, 1, 0}, {0, 1, -5}},
        {"looking down +x from the origin", {0, 0, 0}, {3, 0, 0}, 0, {2, 0, 0}, {0, 0, -2}},
        {"tilted 90 degrees: up turns to the side", {0, 0, 5}, {0, 0, 0}, 90, {0, 1, 0}, {-1, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraLensEffect* camera = rig->cameraLens();
        ASSERT_NE(nullptr, camera->getCamera());
        EXPECT_EQ("BrimlockCam", camera->getCamera()->getName());
        const char* names[] = {"x", "y", "z", "look_x", "look_y", "look_z"};
        for (int i = 0; i < 3; ++i) {
            fxrig::Rig::set(camera, names[i], c.eye[i]);
            fxrig::Rig::set(camera, names[3 + i], c.look[i]);
        }
        fxrig::Rig::set(camera, "tilt", c.tilt);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        camera->predraw(0);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glPopMatrix();
        for (int row = 0; row < 3; ++row) {
            const float v = m[row] * c.point[0] + m[4 + row] * c.point[1] + m[8 + row] * c.point[2] + m[12 + row];
            EXPECT_NEAR(c.expected[row], v, 1e-5) << "row " << row;
        }
    }
}

}  // namespace
