// The scene effects' rules that do not need a picture: how spectrum bands rise and fall, when the
// greetings are on, how far the hall's glows reach, when each ring bounces, and how the spectrum
// becomes the room's two level textures.
#include <gtest/gtest.h>

#include <vector>

#include "demosys/scene/KRVLight.h"
#include "production/effects/Scene2Effect.h"
#include "production/effects/Scene4Effect.h"
#include "production/effects/Scene5Effect.h"
#include "production/effects/FrequencyBand.h"

TEST(FrequencyBand, JumpsToAPeakThenFallsOneStepPerFrameAndDipsOneStepBelowZero) {
    FrequencyBand band;
    band.update(0.25f, 0.08f);
    EXPECT_FLOAT_EQ(0.25f, band.level);
    // Silence: one step per frame, whatever the frame time; below zero, silence is itself a
    // rise, so the level comes back to 0 and rests there.
    const float expected[] = {0.17f, 0.09f, 0.01f, -0.07f, 0.0f, 0.0f};
    for (float e : expected) {
        band.update(0.0f, 0.08f);
        EXPECT_NEAR(e, band.level, 1e-6f);
    }
    band.update(0.05f, 0.08f);  // any sound above the last level is a new peak
    EXPECT_FLOAT_EQ(0.05f, band.level);
    band.update(0.05f, 0.08f);  // the same sum again is not: it falls
    EXPECT_NEAR(-0.03f, band.level, 1e-6f);

    const float spectrum[8] = {0.1f, 0.2f, 0.3f, 0.4f, 9, 9, 9, 9};
    FrequencyBand weighted;
    weighted.update(spectrum, 1, 3, 4.0f, 0.04f);  // bins 1..3 inclusive, times 4
    EXPECT_FLOAT_EQ(3.6f, weighted.level);
}

TEST(Scene4Rules, GreetingsAreOffAtExactlyZeroAndTurnedAboutYWhenOn) {
    std::vector<KRVLight> spots(6);
    Scene4Effect e;
    for (KRVLight& l : spots)
        e.greetSpots.push_back(&l);
    e.aimGreetings(1000.0f, 0.0f);
    for (KRVLight& l : spots)
        EXPECT_FALSE(l.isActive());
    e.aimGreetings(1600.0f * 3.1415927f / 2, 0.001f);
    for (KRVLight& l : spots) {
        EXPECT_TRUE(l.isActive());
        EXPECT_FLOAT_EQ(180.0f, l.getRotation().y);
    }
    EXPECT_NEAR(20.0f, spots[2].getRotation().x, 1e-3f);  // 20 sin(t / 1600) at its peak
    e.aimGreetings(0.0f, -1.0f);
    EXPECT_FALSE(spots[0].isActive());
}

TEST(Scene4Rules, GlobalGlowsNeverReachBelowZero) {
    struct Case {
        float t;
        int light;
        float level, radius;
    };
    const float quarter = 200.0f * 3.1415927f / 2;  // sin = 1 for light 0
    const Case cases[] = {
        {quarter, 0, 0.5f, 2.5f},
        {3 * quarter, 0, 0.5f, 0.0f},   // -2 + 0.5: clamped, so the light pass skips it
        {3 * quarter, 0, 3.0f, 1.0f},
        {quarter - 20.0f, 1, 0.0f, 2.0f},  // each light 20 ms later on the same wave
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.radius, Scene4Effect::globalRadius(c.t, c.light, c.level), 1e-4f) << c.t << " " << c.light;
}

TEST(Scene2Rules, RingsHoldFifteenToSixtyThreeAndBounceAHundredMillisecondsApart) {
    const int sizes[8] = {15, 18, 22, 27, 33, 41, 51, 63};
    int total = 0;
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(sizes[r], Scene2Effect::ringSize(r));
        total += sizes[r];
    }
    EXPECT_EQ(270, total);
    EXPECT_EQ(1000u, Scene2Effect::ringTime(1000, 0));
    EXPECT_EQ(900u, Scene2Effect::ringTime(1000, 1));
    EXPECT_EQ(300u, Scene2Effect::ringTime(1000, 7));
    EXPECT_EQ(0u, Scene2Effect::ringTime(650, 7));  // before its delay a ring reads time 0
    EXPECT_EQ(0u, Scene2Effect::ringTime(700, 7));
}

TEST(Scene5Rules, WallBytesKeepTheLowEightBitsOfPeakTimes4096) {
    EXPECT_EQ(30, Scene5Effect::wallByte(0.07f));  // 286 wraps to 30
    EXPECT_EQ(0, Scene5Effect::wallByte(0.0f));
    EXPECT_EQ(255, Scene5Effect::wallByte(255.5f / 4096.0f));
    EXPECT_EQ(0, Scene5Effect::wallByte(-0.002f));  // dipped below zero as it fell: empty, not 248

    float peaks[64];
    for (int k = 0; k < 64; ++k)
        peaks[k] = static_cast<float>(k) / 4096.0f;  // byte k
    unsigned char bytes[512] = {};
    Scene5Effect::wallBytes(peaks, bytes);
    EXPECT_EQ(63, bytes[0]);          // odd bins falling from the left edge
    EXPECT_EQ(3, bytes[4 * 30]);
    EXPECT_EQ(0, bytes[4 * 31]);      // even bins rising from the middle
    EXPECT_EQ(60, bytes[4 * 61]);
    for (int i = 62; i < 128; ++i)
        EXPECT_EQ(0, bytes[4 * i]) << i;  // the last two texels and row 1 stay dark
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(0, bytes[4 * i + 1] | bytes[4 * i + 2] | bytes[4 * i + 3]) << i;
}

TEST(Scene5Rules, DotTextureRowsOverwriteTheUpperHalfOfTheRowBefore) {
    float left[128] = {}, right[128] = {};
    for (int bin = 0; bin < 128; ++bin)
        left[bin] = static_cast<float>(bin) / 255.0f;  // byte = bin where the right is silent
    right[5] = 1.0f;                                    // clamped to 255
    unsigned char bytes[512] = {};
    Scene5Effect::dotBytes(left, right, bytes);
    EXPECT_EQ(255, bytes[4 * 5]);
    EXPECT_EQ(7, bytes[4 * 7]);
    EXPECT_EQ(16, bytes[4 * 8]);   // texel 8: row 1's bin 16 replaced row 0's bin 8
    EXPECT_EQ(127, bytes[4 * 71]); // the last texel written: row 7, bin 127
    for (int i = 72; i < 128; ++i)
        EXPECT_EQ(0, bytes[4 * i]) << i;
}
