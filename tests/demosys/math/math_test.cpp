// Vector, Matrix and Projection against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "demosys/math/Matrix.h"
#include "demosys/math/Projection.h"
#include "demosys/math/Vector.h"

using Vec2 = Vector<float, 2>;
using Vec3 = Vector<float, 3>;
using Mat4 = Matrix<float, 4, 4, 16>;

namespace {
const float kHalfPi = 1.57079632679f;

void expectVec(const Vec3& expected, const Vec3& actual) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "component " << i;
}

void expectMat(const float (&expected)[16], const Mat4& actual) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
}
}  // namespace

TEST(Vector, ComponentsArePackedInOrderAndDefaultToZero) {
    Vector<float, 4> v(1, 2, 3, 4);
    // The x component is the first element of the storage that data() returns, and the other
    // components follow it contiguously.
    EXPECT_EQ(&v.x, v.data());
    EXPECT_EQ(4.0f, v.data()[3]);
    EXPECT_EQ(3.0f, v[2]);
    EXPECT_EQ(Vec3(0, 0, 0), Vec3());
    Vec2 size = {0.25f, 0.5f};
    EXPECT_EQ(0.5f, size.y);
}

TEST(Vector, Arithmetic) {
    Vec3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vec3(5, -3, 9), a + b);
    EXPECT_EQ(Vec3(-3, 7, -3), a - b);
    EXPECT_EQ(Vec3(2, 4, 6), a * 2.0f);
    EXPECT_EQ(Vec3(2, 4, 6), 2.0f * a);
    EXPECT_EQ(Vec3(-1, -2, -3), -a);
    // The dot product is 4 − 10 + 18 = 12, and the length is √(1 + 4 + 9) = √14.
    EXPECT_EQ(12.0f, a.dot(b));
    EXPECT_FLOAT_EQ(std::sqrt(14.0f), a.length());
}

TEST(Vector, CrossProductIsRightHanded) {
    // The last case works out as (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (−3, 6, −3).
    struct Case { Vec3 a, b, expected; } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, cross(c.a, c.b));
}

TEST(Vector, NormalizeDividesByLengthAndLeavesZeroVectorZero) {
    Vec3 v(3, 0, -4);
    // normalize returns a reference to the vector itself; (3, 0, −4) has length 5, so it becomes
    // (0.6, 0, −0.8).
    EXPECT_EQ(&v, &v.normalize());
    expectVec(Vec3(0.6f, 0, -0.8f), v);

    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(Vec3(0, 0, 0), zero);  // not NaN
}

TEST(Matrix, DefaultIsIdentityAndTranslationLivesIn12To14) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMat(identity, Mat4());

    // Storage is column-major, so the translation fills indices 12 to 14, and at(2, 3) reads index
    // 3 × 4 + 2 = 14.
    Mat4 t = Mat4::translation(Vec3(5, 6, 7));
    EXPECT_EQ(5.0f, t[12]);
    EXPECT_EQ(6.0f, t[13]);
    EXPECT_EQ(7.0f, t[14]);
    EXPECT_EQ(Vec3(5, 6, 7), t.getTranslation());
    EXPECT_EQ(7.0f, t.at(2, 3));  // row 2, column 3
}

TEST(Matrix, MultAppliesTheRightOperandFirst) {
    Mat4 t = Mat4::translation(Vec3(1, 2, 3));
    Mat4 s = Mat4::scaling(Vec3(2, 3, 4));
    // Scale, then translate: the translation is untouched.
    const float ts[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    // t.mult(s) is T·S, so the scale applies first and the translation column keeps (1, 2, 3).
    expectMat(ts, t.mult(s));
    // Translate, then scale: the translation is scaled too.
    const float st[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1};
    // S·T scales the translation as well: (1·2, 2·3, 3·4) = (2, 6, 12).
    expectMat(st, s * t);

    // A full product of two dense matrices, worked by hand (column-major).
    float a[16], b[16];
    // a holds 1 to 16 and b holds 16 to 1; element 0 of a·b is row 0 of a (1, 5, 9, 13) times
    // column 0 of b (16, 15, 14, 13) = 16 + 75 + 126 + 169 = 386.
    for (int i = 0; i < 16; ++i) {
        a[i] = float(i + 1);
        b[i] = float(16 - i);
    }
    const float ab[16] = {386, 444, 502, 560, 274, 316, 358, 400, 162, 188, 214, 240, 50, 60, 70, 80};
    expectMat(ab, Mat4(a).mult(Mat4(b)));
}

TEST(Matrix, TransformVectorUsesRotationOnly) {
    // transformVector ignores translation; the rotations by π/2 send x to y about z, y to z about
    // x, and z to x about y.
    struct Case { Mat4 m; Vec3 v, expected; } cases[] = {
        {Mat4::translation(Vec3(5, 0, 0)), {1, 0, 0}, {1, 0, 0}},
        {Mat4::rotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {Mat4::rotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {Mat4::rotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {Mat4::scaling(Vec3(2, 3, 4)).mult(Mat4::translation(Vec3(9, 9, 9))), {1, 1, 1}, {2, 3, 4}},
    };
    for (const Case& c : cases)
        expectVec(c.expected, c.m.transformVector(c.v));
}

TEST(Matrix, InverseOfRigidTransformUndoesIt) {
    // The inverse of a pure translation simply negates the translation column.
    const float negTranslation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    expectMat(negTranslation, Mat4::translation(Vec3(1, 2, 3)).getInverse());

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // These transforms use only rotations and translations, and the inverse must undo each one
    // whichever side it is multiplied on.
    Mat4 rigid[] = {
        Mat4::rotationY(0.7f),
        Mat4::translation(Vec3(4, -2, 8)).mult(Mat4::rotationX(1.1f)).mult(Mat4::rotationZ(-0.4f)),
        Mat4::rotationZ(2.5f).mult(Mat4::translation(Vec3(-3, 1, 0.5f))),
    };
    for (const Mat4& m : rigid) {
        expectMat(identity, m.getInverse().mult(m));
        expectMat(identity, m.mult(m.getInverse()));
    }
}

TEST(Projection, BuildsTheStandardPerspectiveMatrix) {
    Projection p(4.0f / 3.0f, 90.0f, Vec2(1, 100));
    // With f = 1/tan 45° = 1: element 0 is f/aspect = 0.75, element 10 is (100 + 1)/(1 − 100),
    // element 14 is 2·100·1/(1 − 100), and element 11 is −1.
    const float expected[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0};
    expectMat(expected, p.getMatrix());
    EXPECT_FLOAT_EQ(4.0f / 3.0f, p.getAspectRatio());
    EXPECT_FLOAT_EQ(90.0f, p.getFoV());
    EXPECT_EQ(Vec2(1, 100), p.getNearFar());
}

TEST(Projection, SettersRebuildTheMatrix) {
    Projection p(1.0f, 90.0f, Vec2(1, 1000));
    p.setFoV(60.0f);
    // A field of view of 60 gives 1/tan 30° ≈ 1.7320508 in element 5.
    EXPECT_NEAR(1.7320508f, p.getMatrix()[5], 1e-5f);
    p.setAspectRatio(2.0f);
    // The new aspect ratio of 2 divides element 0 while the field of view stays at 60.
    EXPECT_NEAR(1.7320508f / 2.0f, p.getMatrix()[0], 1e-5f);
    p.setNearFar(Vec2(2, 10));
    // With near 2 and far 10, element 10 is (10 + 2)/(2 − 10) and element 14 is 2·10·2/(2 − 10).
    EXPECT_FLOAT_EQ(12.0f / -8.0f, p.getMatrix()[10]);
    EXPECT_FLOAT_EQ(40.0f / -8.0f, p.getMatrix()[14]);
}
