// Camera steering: bounded steps, reset and the info line.
#include <gtest/gtest.h>

#include "demosys/math/Camera.h"

TEST(Camera, ChangesAreBoundedByTheMaximumStep) {
    // A single change is clamped to ±5: a request of −20 gives −5, 20 gives 5, and 3 passes
    // through unchanged.
    struct Case { float d, expected; } pitchOrHeading[] = {
        {3, 3}, {-3, -3}, {-20, -5}, {20, 5}, {5, 5}, {-5, -5}, {0, 0},
    };
    for (const Case& c : pitchOrHeading) {
        Camera cam;
        cam.changePitch(c.d);
        cam.changeHeading(c.d);
        EXPECT_FLOAT_EQ(c.expected, cam.getPitch()) << "d = " << c.d;
        EXPECT_FLOAT_EQ(c.expected, cam.getHeading()) << "d = " << c.d;
    }

    Camera cam;
    // From 10, a change of −20 is clamped to −5, giving 5; a second −20 gives 0; then −2 gives −2.
    cam.setHeading(10);
    cam.changeHeading(-20);
    EXPECT_FLOAT_EQ(5, cam.getHeading());
    cam.changeHeading(-20);
    cam.changeHeading(-2);
    EXPECT_FLOAT_EQ(-2, cam.getHeading());
}

TEST(Camera, ResetReturnsToTheOrigin) {
    Camera cam;
    cam.setPitch(10);
    cam.setHeading(20);
    cam.changeVelocity(3);
    cam.setPosition({1, 2, 3});
    cam.reset();
    EXPECT_EQ(0, cam.getPitch());
    EXPECT_EQ(0, cam.getHeading());
    EXPECT_EQ((Vector<float, 3>()), cam.getPosition());
}

TEST(Camera, QuaternionProductComposesRotations) {
    // Two quarter turns about Y make a half turn; i·j = k.
    const float s = 0.70710678f;
    // A quarter turn about y has w = cos 45° and y = sin 45°, written as {w, x, y, z}; squaring it
    // gives w = 0 and y = 1, which is a half turn.
    Camera::Quaternion quarterY{s, 0, s, 0};
    Camera::Quaternion half = quarterY * quarterY;
    EXPECT_NEAR(0, half.w, 1e-6f);
    EXPECT_NEAR(1, half.y, 1e-6f);
    // The pure units i and j multiply to exactly k, so the check uses exact equality.
    Camera::Quaternion k = Camera::Quaternion{0, 1, 0, 0} * Camera::Quaternion{0, 0, 1, 0};
    EXPECT_EQ(1, k.z);
    EXPECT_EQ(0, k.w + k.x + k.y);
}

TEST(Camera, PrintInfoWritesOneLine) {
    Camera cam;
    cam.setPosition({1, -2.5f, 3});
    cam.setPitch(10);
    cam.setHeading(-45);
    testing::internal::CaptureStdout();
    cam.printInfo();
    // The position prints as a bracketed comma list, followed by the pitch and heading on the same
    // line.
    EXPECT_EQ("Camera : [1,-2.5,3], pitch = 10, heading = -45\n", testing::internal::GetCapturedStdout());
}
