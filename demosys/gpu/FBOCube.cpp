/*
 * Renders into the faces of cube-map textures through one framebuffer of its own, and draws a cube
 * map unfolded as a cross for debugging. Attachment changes bind this framebuffer for a moment and
 * then rebind FBO::currentFBO, so FBO's record of the current framebuffer stays true. A render
 * pass calls bind(face), draws, then calls release(). The two calls must pair, because bind pushes
 * the viewport attribute and release pops it. Textures and the renderbuffer are created lazily by
 * the add/set calls and are deleted together with the framebuffer in the destructor.
 */
#include "demosys/gpu/FBOCube.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"

FBOCube::FBOCube(int w, int h) : width(w), height(h) {
    glGenFramebuffersEXT(1, &id);
}

FBOCube::~FBOCube() {
    if (depthBuffer != 0)
        glDeleteRenderbuffersEXT(1, &depthBuffer);
    if (!colorBuffers.empty())
        glDeleteTextures(static_cast<GLsizei>(colorBuffers.size()), colorBuffers.data());
    if (id != 0)
        glDeleteFramebuffersEXT(1, &id);
}

// The attachment index is taken from the vector's size before the push, so the first cube map goes
// to attachment 0, the second to attachment 1, and so on.
void FBOCube::addColorTextureBuffer(unsigned int internalFormat, unsigned int format) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    const GLenum attachment = GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(colorBuffers.size());
    colorBuffers.push_back(tex);
    // The caller's cube-map binding and texture environment mode are saved here and restored after
    // the setup, so creating a target does not disturb textures already bound for drawing.
    GLint previousCube = 0, previousEnv = GL_MODULATE;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &previousCube);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &previousEnv);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, tex);
    // Each of the six face targets gets its own empty w x h image. Passing a null data pointer
    // only reserves the storage.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        glTexImage2D(face, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // All faces go to the same attachment point, and each call replaces the previous one. bind()
    // selects the face actually rendered.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, face, tex, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, previousEnv);
    glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(previousCube));
    // This returns to the framebuffer named in FBO's record rather than to 0, so an FBO bound
    // before this call is still bound afterwards.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO::currentFBO);
    KRVDemosys::glErrPrint("FBOCube::addColorTextureBuffer");
}

void FBOCube::setDepthTextureBuffer() {
    // When the renderbuffer already exists, its storage is respecified at the current size instead
    // of a second renderbuffer being created.
    if (depthBuffer == 0)  // a repeated call reallocates the same renderbuffer
        glGenRenderbuffersEXT(1, &depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT32, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO::currentFBO);
    KRVDemosys::glErrPrint("FBOCube::setDepthTextureBuffer");
}

// The framebuffer is bound directly, without going through FBO::bind, so FBO::currentFBO still
// names the previous target. release() relies on that to return to it.
void FBOCube::bind(unsigned int face) {
    KRV_ASSERT(!colorBuffers.empty(), "demosys/FBOCube");
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    // Only cube map 0 is switched to `face`. Any further colour attachments keep the face they
    // were last given.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, face, colorBuffers[0], 0);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
}

void FBOCube::release() {
    glPopAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO::currentFBO);
}

namespace {

// One face of the cross: screen rectangle, and the cube-map direction at its corners
// (s runs left to right, t top to bottom, as the faces are laid out in GL's cube map).
void face(GLenum which, float left, float bottom, float right, float top) {
    // Maps the face's own corner coordinates (s, t in -1..1) to a direction on the unit cube. For
    // example, +X with s=-1, t=-1 gives (1, 1, 1).
    auto direction = [which](float s, float t) {
        switch (which) {
        case GL_TEXTURE_CUBE_MAP_POSITIVE_X: glTexCoord3f(1, -t, -s); break;
        case GL_TEXTURE_CUBE_MAP_NEGATIVE_X: glTexCoord3f(-1, -t, s); break;
        case GL_TEXTURE_CUBE_MAP_POSITIVE_Y: glTexCoord3f(s, 1, t); break;
        case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y: glTexCoord3f(s, -1, -t); break;
        case GL_TEXTURE_CUBE_MAP_POSITIVE_Z: glTexCoord3f(s, -t, 1); break;
        default: glTexCoord3f(-s, -t, -1); break;
        }
    };
    // The corners are visited counter-clockwise from the top-left, with t = -1 on the top edge, so
    // each face appears upright.
    direction(-1, -1);
    glVertex2f(left, top);
    direction(-1, 1);
    glVertex2f(left, bottom);
    direction(1, 1);
    glVertex2f(right, bottom);
    direction(1, -1);
    glVertex2f(right, top);
}

}  // namespace

void FBOCube::draw(unsigned int cubeTexture) {
    Geometry::IdentityScope identity;
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTexture);
    // The middle row is 0.66 high. +Y sits directly above +Z, spanning y 0.33 to 0.99, and -Y sits
    // directly below it, spanning -0.99 to -0.33.
    const float lo = -0.33f, hi = 0.33f;
    glBegin(GL_QUADS);
    // The horizontal strip runs -X, +Z, +X, -Z from left to right, with each face 0.5 wide across
    // x from -1 to 1.
    face(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, -1.0f, lo, -0.5f, hi);
    face(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, -0.5f, lo, 0.0f, hi);
    face(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0.0f, lo, 0.5f, hi);
    face(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0.5f, lo, 1.0f, hi);
    face(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, -0.5f, hi, 0.0f, hi + (hi - lo));
    face(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, -0.5f, lo - (hi - lo), 0.0f, lo);
    glEnd();
    glPopAttrib();
}
