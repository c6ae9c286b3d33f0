#pragma once
// One OpenGL texture object plus the sampling state (filters, wrap, fixed-function environment)
// that is reapplied on every bind, so textures shared between effects need no bookkeeping of who
// changed what. The Texture owns its GL object and deletes it in the destructor. File textures are
// owned by the texture pool, framebuffer attachments by the pool too, effect textures by their
// effect. GL-context thread only; every constructor needs a current context.
#include <GL/glew.h>

#include <string>

#include "demosys/math/Vector.h"

class Texture {
public:
    // An empty GL_TEXTURE_2D of the given size and storage (framebuffer attachments). Wrap and
    // environment are only recorded and reach GL at the first bind.
    Texture(int w, int h, int internalFormat, unsigned int format, unsigned int dataType);
    // A texture filled from tightly packed bytes (GL_UNSIGNED_BYTE): glTexImage1D for a
    // GL_TEXTURE_1D target (length w), glTexImage2D otherwise. `data` may be null.
    Texture(int w, int h, unsigned int target, int internalFormat, unsigned int format,
            unsigned char* data);
    // Wraps an existing GL object (taking ownership); the file loader fills in the rest.
    Texture(std::string filename, unsigned int id);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Enables the target on the selected unit, binds, and reapplies filters, environment and wrap
    // (depth textures keep the filter and wrap state their creator set).
    void bind();
    // Binds 0 to the target and disables it on the selected unit.
    void release();
    // Replaces the contents with a w x h GL_TEXTURE_2D from tightly packed GL_UNSIGNED_BYTE data.
    void updateTexture(int w, int h, int internalFormat, unsigned int format, unsigned char* data);

    unsigned int getID() const { return id; }
    void setType(unsigned int t) { type = t; }
    unsigned int getType() const { return type; }
    void isMipmapped(bool m) { mipmapped = m; }
    bool isMipmapped() const { return mipmapped; }
    void setSize(int w, int h) { width = w; height = h; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    void setBPP(int b) { bpp = b; }
    int getBPP() const { return bpp; }
    // width * height * bpp / 8, in bytes; the product is taken in 64 bits, since it passes
    // INT_MAX for an 8192 x 8192 texture at 32 bpp before the division.
    int getMemorySize() const { return static_cast<int>(static_cast<long long>(width) * height * bpp / 8); }
    void setFileSize(int s) { fileSize = s; }
    int getFileSize() const { return fileSize; }
    void setInterpolation(unsigned int i) { interpolation = i; }
    void setTextureWrap(unsigned int both) { wrapS = wrapT = both; }
    void setTextureWrap(unsigned int s, unsigned int t) { wrapS = s; wrapT = t; }
    unsigned int getTextureWrapS() const { return wrapS; }
    unsigned int getTextureWrapT() const { return wrapT; }
    void setTextureEnv(unsigned int e) { textureEnv = e; }
    void setFilename(std::string f) { filename = std::move(f); }
    std::string getFilename() const { return filename; }
    unsigned int getFormat() const { return format; }
    int getInternalFormat() const { return internalFormat; }

    std::string toString() const;

    // Immediate-mode quads; each binds the texture first and releases it afterwards.
    // Full view with identity matrices (both stacks pushed and popped).
    void drawQuadFS();
    // As drawQuadFS, blended with glBlendFunc(src, dst) and alpha test > 0.
    void drawQuadBlendFS(unsigned int src, unsigned int dst);
    // Current matrices, centred on the origin.
    void drawQuadScaled(Vector<float, 2> size);
    // Current matrices, top-left corner at pos.
    void drawQuadScaled(Vector<float, 2> size, Vector<float, 2> pos);
    // Identity matrices, top-left corner at pos, blended as drawQuadBlendFS.
    void drawQuadScaledBlend(unsigned int src, unsigned int dst, Vector<float, 2> size,
                             Vector<float, 2> pos);

    // Binds a texture for an upload and undoes it on scope exit: the target's previous binding
    // and the unpack alignment come back. Rows of engine images are tightly packed, so the
    // alignment is 1 meanwhile (the GL default of 4 skews RGB rows whose width is not a multiple
    // of 4).
    class UploadScope {
    public:
        UploadScope(unsigned int target, unsigned int id);
        ~UploadScope();
        UploadScope(const UploadScope&) = delete;
        UploadScope& operator=(const UploadScope&) = delete;

    private:
        unsigned int target;
        int previousBinding = 0;
        int previousAlignment = 4;
    };

private:
    void applyFilters();
    void quad(float left, float top, float right, float bottom);
    void quadWithIdentity(float left, float top, float right, float bottom);
    void quadBlended(unsigned int src, unsigned int dst, float left, float top, float right,
                     float bottom);

    unsigned int id = 0;
    std::string filename;
    int width = 0;
    int height = 0;
    int bpp = 32;
    int fileSize = 0;
    unsigned int type = GL_TEXTURE_2D;
    unsigned int interpolation = GL_LINEAR;
    bool mipmapped = false;
    unsigned int wrapS = GL_CLAMP_TO_EDGE;
    unsigned int wrapT = GL_CLAMP_TO_EDGE;
    unsigned int textureEnv = GL_REPLACE;
    unsigned int format = GL_RGBA;
    int internalFormat = GL_RGBA;
};
