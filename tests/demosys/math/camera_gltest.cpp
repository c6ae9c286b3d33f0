// The camera's view against OpenGL's own matrix stack.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "demosys/math/Camera.h"
#include "support/GLWindow.h"

namespace {
// glGetFloatv fills the array in column-major order, and Matrix takes the array directly in that
// order.
Matrix<float, 4, 4, 16> modelview() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return Matrix<float, 4, 4, 16>(m);
}

// Compares all 16 elements within 1e-5 and names the index of any element that fails.
void expectSame(const Matrix<float, 4, 4, 16>& expected, const Matrix<float, 4, 4, 16>& actual) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
}
}  // namespace

TEST(CameraGL, ViewIsPitchThenHeadingThenTranslation) {
    // Every GL call below needs a current context, so the test stops if the window cannot open.
    ASSERT_TRUE(GLWindow::open());
    struct Case { float pitch, heading; Vector<float, 3> position; } cases[] = {
        {0, 0, {0, 0, 0}}, {30, 0, {1, 2, 3}}, {0, -60, {0, 0, 5}}, {25, 140, {-4, 1, 7}},
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.setPitch(c.pitch);
        cam.setHeading(c.heading);
        cam.setPosition(c.position);

        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The reference view: rotate by pitch about x, then by heading about y, then translate by
        // the negated position, since the world moves opposite to the camera.
        glRotatef(c.pitch, 1, 0, 0);
        glRotatef(c.heading, 0, 1, 0);
        glTranslatef(-c.position.x, -c.position.y, -c.position.z);
        Matrix<float, 4, 4, 16> expected = modelview();

        // setGLMatrixes selects the modelview stack itself and multiplies onto it.
        glLoadIdentity();
        // Selecting the projection stack first shows that setGLMatrixes switches to the modelview
        // stack by itself.
        glMatrixMode(GL_PROJECTION);
        cam.setGLMatrixes();
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
        expectSame(expected, modelview());
        // The raw matrix is the rotation alone.
        expected.setTranslation({0, 0, 0});
        // With its translation column zeroed, the expected matrix is pure rotation, which is what
        // getRawMatrix must equal.
        expectSame(expected, cam.getRawMatrix());
        glLoadIdentity();
    }
}

TEST(CameraGL, VelocityMovesAlongTheViewingDirectionEveryFrame) {
    ASSERT_TRUE(GLWindow::open());
    // A velocity of 2 moves two units a frame: a heading of 90 turns that motion towards +x, and a
    // pitch of 90 turns it towards −y.
    struct Case { float pitch, heading; Vector<float, 3> step; } cases[] = {
        {0, 0, {0, 0, -2}},    // straight ahead is −z
        {0, 90, {2, 0, 0}},
        {90, 0, {0, -2, 0}},
        {0, 180, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.setPitch(c.pitch);
        cam.setHeading(c.heading);
        cam.changeVelocity(2);
        // Each setGLMatrixes call advances the position by one step, so frame n sits at n × step.
        for (int frame = 1; frame <= 2; ++frame) {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            cam.setGLMatrixes();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(c.step[i] * frame, cam.getPosition()[i], 1e-5f)
                    << "pitch " << c.pitch << " heading " << c.heading << " frame " << frame;
        }
    }
    // The modelview stack is left as the identity for the next test.
    glLoadIdentity();
}
