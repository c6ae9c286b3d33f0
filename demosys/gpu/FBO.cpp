/*
 * Wraps a GL framebuffer and its colour and depth textures, with null-tolerant static helpers in
 * which null stands for the window. currentFBO records the bound framebuffer so internal_bind can
 * skip repeated binds. Each setup method binds this framebuffer, attaches, checks completeness
 * into valid and statusMessage, then rebinds what the record names. Textures it creates are
 * deleted with it or, when a texture pool exists, handed to the pool. Clearing can be deferred:
 * clearLater marks a framebuffer, and clearIfMarkedAndUsed clears it only once something was drawn
 * into it.
 */
#include "demosys/gpu/FBO.h"

#include <GL/glew.h>

#include <iostream>
#include <sstream>

#include "demosys/pools/DataTexturePool.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Texture.h"

// 0 means the window is bound; kNoRecord means the binding is unknown, which forces the next bind
// to be made in full.
unsigned int FBO::currentFBO = 0;

FBO::FBO(int w, int h) : width(w), height(h) {
    // Only a name: no attachments and no completeness check.
    glGenFramebuffersEXT(1, &id);
}

FBO::FBO(int w, int h, bool depth, bool stencil, int internalFormat, unsigned int, unsigned int)
    : width(w), height(h) {
    glGenFramebuffersEXT(1, &id);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    // The first colour texture is always RGBA bytes and is owned by the FBO directly, even when a
    // pool exists.
    Texture* color = new Texture(w, h, internalFormat, GL_RGBA, GL_UNSIGNED_BYTE);
    ownedTextures.push_back(color);
    colorBuffers.push_back(color);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              color->getID(), 0);
    // Stencil implies a combined 24-bit depth and 8-bit stencil texture; depth alone gets a 24-bit
    // depth texture.
    if (depth || stencil) {
        Texture* t = stencil ? new Texture(w, h, GL_DEPTH24_STENCIL8_EXT, GL_DEPTH_STENCIL_EXT,
                                           GL_UNSIGNED_INT_24_8_EXT)
                             : new Texture(w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                                           GL_UNSIGNED_BYTE);
        ownedTextures.push_back(t);
        attachDepth(t, stencil);
    }
    internal_fbo_status();
    // Rebinds what the record names, so creating a framebuffer mid-frame does not redirect
    // drawing.
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::FBO");
}

FBO::~FBO() {
    if (id != 0) {
        if (currentFBO == id) {
            // Deleting a bound framebuffer reverts GL to the window but leaves this framebuffer's
            // viewport: the record names no framebuffer, so the next bind, the window's included,
            // is made in full and sets its viewport.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            currentFBO = kNoRecord;
        }
        glDeleteFramebuffersEXT(1, &id);
    }
    for (Texture* t : ownedTextures)
        delete t;
}

void FBO::adopt(Texture* t, const char* kind) {
    // Without a pool the FBO keeps and deletes the texture itself; with one, the pool holds it
    // under a key such as FBO_3_color_7 (framebuffer 3, texture 7).
    if (!KRVDemosys::textureDataPool) {
        ownedTextures.push_back(t);
        return;
    }
    std::ostringstream key;
    key << "FBO_" << id << "_" << kind << "_" << t->getID();
    KRVDemosys::textureDataPool->addTexture(key.str(), t);
}

void FBO::restoreBinding() {
    // An unknown record binds the window.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, currentFBO == kNoRecord ? 0 : currentFBO);
}

void FBO::attachDepth(Texture* t, bool stencil) {
    depthBuffer = t;
    hasDepth = true;
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, t->getID(), 0);
    if (stencil) {
        hasStencil = true;
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                  t->getID(), 0);
    }
}

void FBO::addColorTextureBuffer(unsigned int internalFormat, unsigned int format) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    Texture* t = new Texture(width, height, static_cast<int>(internalFormat), format, GL_UNSIGNED_BYTE);
    // Attachments follow the count of colour buffers so far: next to the constructor's buffer, the
    // first added one becomes GL_COLOR_ATTACHMENT1_EXT.
    const unsigned int attachment = GL_COLOR_ATTACHMENT0_EXT + static_cast<unsigned int>(colorBuffers.size());
    colorBuffers.push_back(t);
    drawBuffers.push_back(attachment);
    adopt(t, "color");
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_2D, t->getID(), 0);
    internal_fbo_status();
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::addColorTextureBuffer");
}

void FBO::setDepthTexture(unsigned int internalFormat, unsigned int format) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    Texture* t = new Texture(width, height, static_cast<int>(internalFormat), format, GL_UNSIGNED_BYTE);
    adopt(t, "depth");
    attachDepth(t, false);
    internal_fbo_status();
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::setDepthTexture");
}

// The caller's texture is attached but neither owned nor pooled, so the caller must keep it alive
// as long as the framebuffer uses it.
void FBO::setDepthTexture(Texture* t) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    attachDepth(t, false);
    internal_fbo_status();
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::setDepthTexture");
}

void FBO::setDepthStencilTexture() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    Texture* t = new Texture(width, height, GL_DEPTH24_STENCIL8_EXT, GL_DEPTH_STENCIL_EXT,
                             GL_UNSIGNED_INT_24_8_EXT);
    adopt(t, "depthstencil");
    attachDepth(t, true);
    internal_fbo_status();
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::setDepthStencilTexture");
}

void FBO::setDepthStencilTexture(Texture* t) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    attachDepth(t, true);
    internal_fbo_status();
    restoreBinding();
    KRVDemosys::glErrPrint("FBO::setDepthStencilTexture");
}

void FBO::internal_bind() {
    // Marked before the early return, so drawing into an already bound framebuffer still counts as
    // use for clearIfMarkedAndUsed.
    usedSinceClear = true;
    if (internal_is_bound())
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    // The viewport spans the whole framebuffer; bind(nullptr) later restores the window's
    // letterboxed one.
    glViewport(0, 0, width, height);
    currentFBO = id;
    // With a single colour buffer the draw-buffer state is left as GL has it.
    if (colorBuffers.size() >= 2)
        glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
}

void FBO::internal_clear() {
    internal_bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void FBO::internal_draw(float s) {
    // An incomplete or colourless framebuffer draws nothing.
    if (!valid || colorBuffers.empty())
        return;
    Texture* color = colorBuffers[0];
    // Clamped for this copy only: effects that sample the buffer keep the wrap they chose.
    const unsigned int wrapS = color->getTextureWrapS(), wrapT = color->getTextureWrapT();
    color->setTextureWrap(GL_CLAMP_TO_EDGE);
    {
        Geometry::IdentityScope identity;
        // Scaled by 2*s per axis: draw(fbo) passes s = 1, which gives a 2 by 2 quad.
        color->drawQuadScaled(Vector<float, 2>(2 * s, 2 * s));
    }
    color->setTextureWrap(wrapS, wrapT);
}

void FBO::internal_bind_color_buffer() {
    if (valid && !colorBuffers.empty())
        colorBuffers[0]->bind();
}

bool FBO::internal_fbo_status() {
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        statusMessage = "Framebuffer is complete.";
        // valid is set only here and is cleared on any other status, so a later passing check
        // revives the framebuffer.
        valid = true;
        return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        statusMessage = "Framebuffer incomplete attachment";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        statusMessage = "Framebuffer missing attachment";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        statusMessage = "Framebuffer unsupported dimension.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        statusMessage = "Framebuffer incoplete formats.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        statusMessage = "Framebuffer incomplete draw buffer.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        statusMessage = "Framebuffer incomplete read buffer";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        statusMessage = "Framebuffer unsupported. Try another format.";
        break;
    default:
        statusMessage = "Unknown framebuffer errror.";
        break;
    }
    std::cout << "FBO " << statusMessage << "(" << status << ")" << " = " << "false" << std::endl;
    valid = false;
    return false;
}

std::string FBO::internal_to_string() {
    std::ostringstream s;
    s << "FBO(" << width << "," << height << ",COLOR_BUFFER";
    if (hasDepth)
        s << ",DEPTH_BUFFER";
    if (hasStencil)
        s << ",STENCIL_BUFFER";
    s << ")";
    return s.str();
}

void FBO::bind(FBO* fbo) {
    if (fbo) {
        fbo->internal_bind();
        return;
    }
    // If the record already names the window, no call is made. An unknown record differs from 0,
    // so the window is bound and its viewport set.
    if (currentFBO == 0)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Without metrics the viewport stays as the last framebuffer left it.
    if (ScreenMetrics* m = KRVDemosys::screenMetrics)
        glViewport(m->getViewportX(), m->getViewportY(), m->getViewportWidth(), m->getViewportHeight());
    currentFBO = 0;
}

void FBO::clearNow(FBO* fbo) {
    if (fbo)
        fbo->internal_clear();
}

void FBO::clearLater(FBO* fbo) {
    if (fbo)
        fbo->internal_set_clear_flag();
}

bool FBO::hasClearFlag(FBO* fbo) {
    return fbo ? fbo->internal_has_clear_flag() : false;
}

bool FBO::clearIfMarkedAndUsed(FBO* fbo) {
    // Needs both the mark and a use since the last such clear. The mark itself is not reset here,
    // so it applies again each time the framebuffer is used.
    if (!fbo || !fbo->clearFlag || !fbo->usedSinceClear)
        return false;
    fbo->internal_clear();
    fbo->usedSinceClear = false;
    return true;
}

void FBO::draw(FBO* fbo) {
    draw(fbo, 1.0f);
}

void FBO::draw(FBO* fbo, float s) {
    if (fbo)
        fbo->internal_draw(s);
}

void FBO::copy(FBO* from, FBO* to) {
    // Both framebuffers must exist and match in size: the blit copies colour only, pixel for
    // pixel, with nearest filtering.
    KRV_ASSERT(from && to && from->width == to->width && from->height == to->height, "demosys/FBO");
    bind(to);
    // bind(to) set the draw side and the record; only the read side is pointed at the source.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, from->id);
    glBlitFramebufferEXT(0, 0, from->width, from->height, 0, 0, to->width, to->height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    // The read binding goes back to the target, so both sides again match currentFBO.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, to->id);
}

void FBO::bindColorBuffer(FBO* fbo) {
    if (fbo)
        fbo->internal_bind_color_buffer();
}

Texture* FBO::getColorBuffer(FBO* fbo, int i) {
    return fbo ? fbo->internal_get_color_buffer(i) : nullptr;
}

Texture* FBO::getDepthBuffer(FBO* fbo) {
    return fbo ? fbo->internal_get_depth_buffer() : nullptr;
}

unsigned int FBO::getID(FBO* fbo) {
    return fbo ? fbo->internal_get_id() : 0;
}

int FBO::getWidth(FBO* fbo) {
    return fbo ? fbo->internal_get_width() : 0;
}

int FBO::getHeight(FBO* fbo) {
    return fbo ? fbo->internal_get_height() : 0;
}

bool FBO::isValid(FBO* fbo) {
    return fbo ? fbo->internal_is_valid() : false;
}

bool FBO::fboStatus(FBO* fbo) {
    return fbo ? fbo->internal_fbo_status() : false;
}

std::string FBO::getErrorMessage(FBO* fbo) {
    return fbo ? fbo->internal_get_error_message() : "unknown";
}

std::string FBO::toString(FBO* fbo) {
    return fbo ? fbo->internal_to_string() : "** screen or nullpointer**";
}
