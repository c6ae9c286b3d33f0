// The GL harness itself: a window opens under Xvfb and offers what the engine needs.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GLWindow.h"

TEST(GLContext, OffersOpenGL2FramebufferObjectsAndFloatTextures) {
    ASSERT_TRUE(GLWindow::open());
    EXPECT_TRUE(GLEW_VERSION_2_0);
    EXPECT_TRUE(GLEW_EXT_framebuffer_object);
    EXPECT_TRUE(GLEW_ARB_texture_float);

    // A half-float colour texture with a depth texture makes a complete framebuffer.
    GLuint tex[2], fbo;
    glGenTextures(2, tex);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, 64, 64, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 64, 64, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glGenFramebuffersEXT(1, &fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, tex[0], 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, tex[1], 0);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE_EXT), glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));

    // Clear it to a half-float value and read it back.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    float px[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, px);
    EXPECT_FLOAT_EQ(0.5f, px[1]);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &fbo);
    glDeleteTextures(2, tex);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
