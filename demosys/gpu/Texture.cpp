/*
 * Creates, binds, uploads and draws OpenGL textures. The constructors and updateTexture do their
 * GL work inside an UploadScope, which saves the target's binding and the unpack alignment, then
 * restores both, so building a texture leaves the caller's bindings alone. bind() pushes the
 * recorded filter, wrap and environment values into GL each time. Each draw helper binds, emits
 * one immediate-mode quad and releases, optionally under identity matrices and with blending.
 */
#include "demosys/gpu/Texture.h"

#include <sstream>

#include "demosys/gpu/Geometry.h"
#include "demosys/core/KRVDemosys.h"

namespace {

// Maps a target to the query that reports its current binding. For example, GL_TEXTURE_1D maps to
// GL_TEXTURE_BINDING_1D, and any target not listed falls back to the 2D query.
GLenum bindingQuery(GLenum target) {
    switch (target) {
    case GL_TEXTURE_1D: return GL_TEXTURE_BINDING_1D;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

}  // namespace

Texture::UploadScope::UploadScope(unsigned int target, unsigned int id) : target(target) {
    // Both values are read before they are changed, so the destructor can put back exactly what
    // the caller had.
    glGetIntegerv(bindingQuery(target), &previousBinding);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(target, id);
}

Texture::UploadScope::~UploadScope() {
    // If nothing was bound before, previousBinding is 0, and binding 0 leaves the target unbound
    // again.
    glBindTexture(target, static_cast<GLuint>(previousBinding));
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

Texture::Texture(int w, int h, int internalFormat, unsigned int format, unsigned int dataType)
    : width(w), height(h), format(format), internalFormat(internalFormat) {
    glGenTextures(1, &id);
    // The storage is allocated with no pixel data, so its contents stay undefined until something
    // renders or uploads into it.
    UploadScope scope(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, dataType, nullptr);
}

Texture::Texture(int w, int h, unsigned int target, int internalFormat, unsigned int format,
                 unsigned char* data)
    : width(w), height(h), type(target == GL_TEXTURE_1D ? GL_TEXTURE_1D : GL_TEXTURE_2D),
      format(format), internalFormat(internalFormat) {
    glGenTextures(1, &id);
    UploadScope scope(type, id);
    glTexParameteri(type, GL_TEXTURE_MIN_FILTER, interpolation);
    glTexParameteri(type, GL_TEXTURE_MAG_FILTER, interpolation);
    // The texture environment belongs to the active texture unit, not to the texture object, which
    // is why bind() sets it again each time.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnv);
    glTexParameteri(type, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(type, GL_TEXTURE_WRAP_T, wrapT);
    KRVDemosys::glErrPrint(":init()");
    if (type == GL_TEXTURE_1D)
        glTexImage1D(GL_TEXTURE_1D, 0, internalFormat, w, 0, format, GL_UNSIGNED_BYTE, data);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, data);
    KRVDemosys::glErrPrint(":init()");
}

// No GL object is generated here. The given id is deleted by the destructor, and width, height and
// format keep their defaults until the loader sets them.
Texture::Texture(std::string filename, unsigned int id) : id(id), filename(std::move(filename)) {}

Texture::~Texture() {
    // Id 0 names no texture, so a wrapper built around 0 has nothing to delete.
    if (id != 0)
        glDeleteTextures(1, &id);
}

void Texture::applyFilters() {
    glTexParameteri(type, GL_TEXTURE_MIN_FILTER, interpolation);
    glTexParameteri(type, GL_TEXTURE_MAG_FILTER, interpolation);
}

void Texture::bind() {
    glEnable(type);
    glBindTexture(type, id);
    // For a depth texture that is not mipmapped, bind() leaves filtering and wrap untouched. A
    // mipmapped depth texture still gets the mipmap filter below.
    const bool depth = format == GL_DEPTH_COMPONENT;
    // Mipmapping overrides setInterpolation: min becomes GL_LINEAR_MIPMAP_LINEAR and mag becomes
    // GL_LINEAR, whatever interpolation holds.
    if (mipmapped) {
        glTexParameteri(type, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(type, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (!depth) {
        applyFilters();
    }
    if (!depth) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnv);
        glTexParameteri(type, GL_TEXTURE_WRAP_S, wrapS);
        glTexParameteri(type, GL_TEXTURE_WRAP_T, wrapT);
    }
}

void Texture::release() {
    // This acts on the currently selected unit, so it must run with the same unit active as the
    // matching bind().
    glBindTexture(type, 0);
    glDisable(type);
}

void Texture::updateTexture(int w, int h, int newInternalFormat, unsigned int newFormat,
                            unsigned char* data) {
    width = w;
    height = h;
    fileSize = 0;
    // type is reset before applyFilters, because applyFilters targets the stored type and the
    // upload goes to GL_TEXTURE_2D.
    type = GL_TEXTURE_2D;
    mipmapped = false;
    {
        UploadScope scope(GL_TEXTURE_2D, id);
        applyFilters();
        glTexImage2D(GL_TEXTURE_2D, 0, newInternalFormat, w, h, 0, newFormat, GL_UNSIGNED_BYTE, data);
    }
    // bpp is set to 32 whatever newFormat is, so getMemorySize for a 256 x 128 update reports
    // 131072 bytes.
    bpp = 32;
    format = newFormat;
    internalFormat = newInternalFormat;
}

std::string Texture::toString() const {
    std::ostringstream s;
    s << "Texture {" << "file='" << filename << "',id=" << id << "',size='" << width << ","
      << height << "',bpp='" << bpp << "'";
    if (mipmapped)
        s << " mipmapped ";
    s << "dimtype=";
    // Only the 1D, 2D and 3D targets are named. A cube map, for example, prints nothing after
    // dimtype=.
    switch (type) {
    case GL_TEXTURE_1D: s << "GL_TEXTURE_1D "; break;
    case GL_TEXTURE_2D: s << "GL_TEXTURE_2D "; break;
    case GL_TEXTURE_3D: s << "GL_TEXTURE_3D "; break;
    default: break;
    }
    s << "}\n";
    return s.str();
}

// Texture coordinate (0,1) sits at the top-left corner, so the top edge samples t = 1. With top
// greater than bottom, the vertices run counter-clockwise.
void Texture::quad(float left, float top, float right, float bottom) {
    bind();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(left, top);
    glTexCoord2f(0, 0);
    glVertex2f(left, bottom);
    glTexCoord2f(1, 0);
    glVertex2f(right, bottom);
    glTexCoord2f(1, 1);
    glVertex2f(right, top);
    glEnd();
    release();
}

void Texture::quadWithIdentity(float left, float top, float right, float bottom) {
    // The quad is drawn while the IdentityScope is alive, so the identity matrices are in effect
    // for this draw only.
    Geometry::IdentityScope identity;
    quad(left, top, right, bottom);
}

void Texture::quadBlended(unsigned int src, unsigned int dst, float left, float top, float right,
                          float bottom) {
    // Blend and alpha-test enables and functions come back as the caller had them.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(src, dst);
    // Fragments with alpha exactly 0 are discarded outright, so they write neither colour nor
    // depth.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    quadWithIdentity(left, top, right, bottom);
    glPopAttrib();
}

void Texture::drawQuadFS() {
    // Under identity matrices, (-1,1) to (1,-1) spans the whole normalized viewport.
    quadWithIdentity(-1, 1, 1, -1);
}

void Texture::drawQuadBlendFS(unsigned int src, unsigned int dst) {
    quadBlended(src, dst, -1, 1, 1, -1);
}

void Texture::drawQuadScaled(Vector<float, 2> size) {
    // For example, size (2,1) gives left -1, top 0.5, right 1 and bottom -0.5.
    quad(-size.x / 2, size.y / 2, size.x / 2, -size.y / 2);
}

void Texture::drawQuadScaled(Vector<float, 2> size, Vector<float, 2> pos) {
    // Y grows upward, so the bottom edge is pos.y - size.y. For example, pos (0,0) with size
    // (0.5,0.5) spans to (0.5,-0.5).
    quad(pos.x, pos.y, pos.x + size.x, pos.y - size.y);
}

void Texture::drawQuadScaledBlend(unsigned int src, unsigned int dst, Vector<float, 2> size,
                                  Vector<float, 2> pos) {
    // The corners are the same as in drawQuadScaled(size, pos), but the quad is drawn under
    // identity matrices and blended.
    quadBlended(src, dst, pos.x, pos.y, pos.x + size.x, pos.y - size.y);
}
