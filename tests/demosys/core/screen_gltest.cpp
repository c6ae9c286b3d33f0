// Screen state applied to GL, the extension record, and draining GL errors.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "demosys/core/GLExtensions.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "support/GLWindow.h"

// 1024 x 768 letterboxes to a 576-high viewport at y = (768 - 576) / 2 = 96; with the default near
// of 1 and far 200, element 10 is -(201 / 199) and element 14 is -400 / 199 of the column-major
// matrix.
TEST(ScreenGL, SetViewLoadsViewportAndProjection) {
    ASSERT_TRUE(GLWindow::open());
    ScreenMetrics m;
    m.setResolution(1024, 768);
    m.setFar(200.0f);
    m.initView();
    m.setView();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(96, viewport[1]);
    EXPECT_EQ(1024, viewport[2]);
    EXPECT_EQ(576, viewport[3]);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(-1.0100503f, projection[10]);
    EXPECT_FLOAT_EQ(-2.0100503f, projection[14]);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    // Puts back an identity projection and a fixed viewport, because the window is shared with
    // later tests.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 640, 360);
}

TEST(ScreenGL, ExtensionsMatchWholeNamesOnly) {
    ASSERT_TRUE(GLWindow::open());
    // Constructing GLExtensions prints the table of implementation values, so stdout is captured
    // around it.
    testing::internal::CaptureStdout();
    GLExtensions ext;
    const std::string list = ext.toString();
    const std::string table = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(ext.isSupported("GL_EXT_framebuffer_object"));
    EXPECT_FALSE(ext.isSupported("GL_EXT_framebuffer"));  // only a prefix of reported names
    EXPECT_FALSE(ext.isSupported(""));

    // Sorted names, each followed by a blank, then a newline.
    EXPECT_NE(std::string::npos, list.find("GL_ARB_texture_float "));
    EXPECT_EQ(" \n", list.substr(list.size() - 2));
    // Sorting places every ARB name before any EXT name.
    EXPECT_LT(list.find("GL_ARB_"), list.find("GL_EXT_"));

    EXPECT_EQ(0u, table.find("--- Implementation Independent API Values ---\n"));
    EXPECT_NE(std::string::npos,
              table.find("GL_MAX_TEXTURE_SIZE ..................... " + std::to_string(GLExtensions::MAX_TEXTURE_SIZE) + "\n"));
    EXPECT_NE(std::string::npos, table.find("GL_MAX_FRAGMENT_LIGHTS_EXT .............. 0\n"));
    EXPECT_GE(GLExtensions::MAX_TEXTURE_SIZE, 2048);
    EXPECT_GE(GLExtensions::MAX_VERTEX_ATTRIBS, 16);
}

TEST(ScreenGL, ChecklistReportsEveryMissingName) {
    ASSERT_TRUE(GLWindow::open());
    GLExtensions ext;
    const std::string header = "Error: Your OpenGL implementation is missing the following extensions :\n";
    // With an empty checklist the check passes, and the message is the header alone.
    EXPECT_TRUE(ext.isSupported());
    EXPECT_EQ(header, ext.getErrorMessage());

    ext.addToChecklist("GL_EXT_framebuffer_object");
    // Two unsupported names: both are listed, one per line, in the order they were added.
    ext.addToChecklist("GL_KRV_missing_one");
    ext.addToChecklist("GL_KRV_missing_two");
    EXPECT_FALSE(ext.isSupported());
    EXPECT_EQ(header + " - GL_KRV_missing_one\n - GL_KRV_missing_two\n", ext.getErrorMessage());
    EXPECT_FALSE(ext.isSupported());  // a second check does not list them twice
    EXPECT_EQ(header + " - GL_KRV_missing_one\n - GL_KRV_missing_two\n", ext.getErrorMessage());
}

TEST(ScreenGL, GlErrPrintDrainsAndReportsErrors) {
    ASSERT_TRUE(GLWindow::open());
    KRVDemosys::system_error = false;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(KRVDemosys::glErrPrint("clean"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(KRVDemosys::system_error);

    // GL_INVALID_ENUM has the code 1280; glErrPrint prints the location and the code, returns
    // false and sets system_error.
    glEnable(0x7FFF);  // not a capability: GL_INVALID_ENUM
    testing::internal::CaptureStdout();
    EXPECT_FALSE(KRVDemosys::glErrPrint("test:enable"));
    EXPECT_EQ("[GL_ERROR LOCATION = 'test:enable']\n[GL_ERROR CODE 1280] 'invalid enumerant'\n",
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(KRVDemosys::system_error);
    // glErrPrint drains the error queue, so nothing is left for glGetError.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Cleared so that later tests start without a recorded error.
    KRVDemosys::system_error = false;
}
