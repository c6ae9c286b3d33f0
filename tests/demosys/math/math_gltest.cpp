// Matrix and Projection against what OpenGL's own matrix stack produces.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "demosys/math/Matrix.h"
#include "demosys/math/Projection.h"
#include "support/GLWindow.h"

using Vec3 = Vector<float, 3>;
using Mat4 = Matrix<float, 4, 4, 16>;

namespace {
// glRotatef takes degrees while the Mat4 rotation builders take radians, so every angle is
// multiplied by this factor.
const float kDeg = 3.14159265358979f / 180.0f;

Mat4 current(GLenum which) {
    float m[16];
    glGetFloatv(which, m);
    return Mat4(m);
}

// The modelview matrix that build() leaves, starting from the identity.
template <typename F>
Mat4 glBuilt(F build) {
    // Starts from the identity, runs the GL calls, reads the result, then loads the identity again
    // so no state carries over.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    build();
    Mat4 m = current(GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    return m;
}

void expectSame(const Mat4& expected, const Mat4& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}
}  // namespace

TEST(MathGL, BuildersMatchTheFixedFunctionCalls) {
    ASSERT_TRUE(GLWindow::open());
    // Each builder must give the same matrix as its fixed-function call, including negative angles
    // and an angle past 180.
    expectSame(glBuilt([] { glTranslatef(1, -2, 3); }), Mat4::translation(Vec3(1, -2, 3)));
    expectSame(glBuilt([] { glScalef(2, 0.5f, -1); }), Mat4::scaling(Vec3(2, 0.5f, -1)));
    expectSame(glBuilt([] { glRotatef(37, 1, 0, 0); }), Mat4::rotationX(37 * kDeg));
    expectSame(glBuilt([] { glRotatef(-120, 0, 1, 0); }), Mat4::rotationY(-120 * kDeg));
    expectSame(glBuilt([] { glRotatef(200, 0, 0, 1); }), Mat4::rotationZ(200 * kDeg));
}

TEST(MathGL, MultComposesLikeGlMultMatrix) {
    ASSERT_TRUE(GLWindow::open());
    Mat4 a = Mat4::translation(Vec3(3, 1, -2)).mult(Mat4::rotationY(0.6f)).mult(Mat4::scaling(Vec3(1, 2, 3)));
    Mat4 b = Mat4::rotationX(-1.2f).mult(Mat4::translation(Vec3(0.5f, 4, 1)));
    Mat4 glProduct = glBuilt([&] {
        // Loading a and then multiplying by b leaves a·b on the stack, which both mult and
        // operator* must reproduce.
        glLoadMatrixf(a.data());
        glMultMatrixf(b.data());
    });
    expectSame(glProduct, a.mult(b));
    expectSame(glProduct, a * b);
}

TEST(MathGL, InverseOfALookAtViewIsTheCameraPlacement) {
    ASSERT_TRUE(GLWindow::open());
    struct Case { Vec3 eye, centre, up; } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {{3, 4, -2}, {1, 0, 7}, {0, 1, 0}},
        {{-6, 2, 1}, {0, 1, 0}, {0.3f, 1, 0.2f}},
    };
    for (const Case& c : cases) {
        Mat4 view = glBuilt([&] {
            gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.centre.x, c.centre.y, c.centre.z, c.up.x, c.up.y, c.up.z);
        });
        // Inverting the view gives the camera's placement, so its translation is the eye position.
        Mat4 placement = view.getInverse();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.eye[i], placement.getTranslation()[i], 1e-4f);
        // Multiplying the placement by the view must give the identity, within 1e-5.
        expectSame(Mat4(), placement.mult(view), 1e-5f);
        // The camera looks down its −z axis towards the centre.
        Vec3 forward = -placement.transformVector(Vec3(0, 0, 1));
        // The forward vector is the placement's z axis negated, and it must point along the
        // normalized direction from eye to centre.
        Vec3 towards = c.centre - c.eye;
        towards.normalize();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(towards[i], forward[i], 1e-5f);
    }
}

TEST(MathGL, ProjectionMatchesGluPerspectiveAndLoadsIntoTheSelectedStack) {
    ASSERT_TRUE(GLWindow::open());
    // The cases mix aspect ratios, fields of view and near/far ranges, including a far-to-near
    // ratio of 10,000.
    struct Case { float aspect, fov, n, f; } cases[] = {
        {4.0f / 3.0f, 90, 1, 100}, {16.0f / 9.0f, 50, 0.1f, 1000}, {1, 90, 1, 1000}, {2.35f, 30, 5, 50},
    };
    for (const Case& c : cases) {
        Projection p(c.aspect, c.fov, Vector<float, 2>(c.n, c.f));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(c.fov, c.aspect, c.n, c.f);
        // The tolerance is looser here because the depth terms grow large with wide near/far
        // ranges.
        expectSame(current(GL_PROJECTION_MATRIX), p.getMatrix(), 1e-4f);

        glLoadIdentity();
        p.applyMatrix();
        // applyMatrix must load exactly the floats getMatrix returns, so the tolerance is zero.
        expectSame(p.getMatrix(), current(GL_PROJECTION_MATRIX), 0);
    }
    // The projection stack is reset and the modelview stack is selected again for the tests that
    // follow.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
