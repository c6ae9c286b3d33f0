// Title cards and warp speed on llvmpipe.
#include "tests/production/effects/effect_fixture.h"

#include <GL/glew.h>

#include "production/effects/TitleEffect.h"
#include "production/effects/WarpspeedEffect.h"

namespace {

using effectfixture::near;
using effectfixture::RGB;
using effectfixture::windowPixel;

using TitleWarpTest = effectfixture::EffectTest;

TEST_F(TitleWarpTest, TexindexChoosesThePicture) {
    // The rig's stand-in pictures are discs of distinct colours: title frame 1 (40, 40, 255), the
    // logo (255, 40, 255), credit 1 (40, 255, 255), title frame 2 (255, 40, 40).
    struct Case {
        float texindex, blend;
        RGB centre;
    } cases[] = {
        {2.5f, 1, {30, 30, 30}},      // no picture: the black work buffer adds nothing
        {7, 1, {30, 30, 30}},
        {1, 0, {255, 70, 255}},       // the logo, added onto the grey
        {2, 0, {70, 255, 255}},       // credit 1
        {20, 0, {70, 70, 255}},       // blend 0: only title frame 1, at fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texindex);
        TitleEffect* title = rig->title();
        fxrig::Rig::set(title, "texindex", c.texindex);
        fxrig::Rig::set(title, "blend", c.blend);
        fxrig::Rig::set(title, "fade", 1);
        clearWindow(30 / 255.0f, 30 / 255.0f, 30 / 255.0f);
        frame(title);
        EXPECT_TRUE(near(c.centre, windowPixel(320, 180)));
        EXPECT_TRUE(near({30, 30, 30}, windowPixel(5, 5)));  // outside the quad
    }
}

TEST_F(TitleWarpTest, TitleFadeAndBlendWeighTheFrames) {
    TitleEffect* title = rig->title();
    fxrig::Rig::set(title, "texindex", 20);
    fxrig::Rig::set(title, "fade", 0.5f);
    frame(title);
    EXPECT_TRUE(near({20, 20, 128}, windowPixel(320, 180)));  // frame 1 at half strength

    fxrig::Rig::set(title, "fade", 1);
    fxrig::Rig::set(title, "blend", 1);
    clearWindow(0, 0, 0);
    frame(title);
    // Frame 2 (255, 40, 40) over frame 1 at full weight, then frames 3 to 5 at 1/2, 1/4, 1/8.
    const RGB centre = windowPixel(320, 180);
    EXPECT_GT(centre[0], 150);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(TitleWarpTest, WarpAngleGrowsWithFrameTimeAndStreaksFillTheView) {
    WarpspeedEffect* warp = rig->warpspeed();
    fxrig::Rig::set(warp, "intensity", 1);
    fxrig::Rig::set(warp, "move", 0.3f);
    unsigned int time = 0;
    for (unsigned int frameTime : {0u, 500u, 1000u, 0u, 1000u}) {
        frame(warp, time, frameTime);
        time += frameTime;
    }
    EXPECT_FLOAT_EQ(2.5f, warp->getAngle());

    // Some streaks light up away from the centre; the centre itself fades to black.
    int lit = 0;
    for (int x = 0; x < 640; x += 4)
        lit += windowPixel(x, 40)[2] > 100;
    EXPECT_GT(lit, 5);
    EXPECT_TRUE(near({0, 0, 0}, windowPixel(320, 180), 8));
}

}  // namespace
