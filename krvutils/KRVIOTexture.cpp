// KRVIO::loadTexture lives apart from KRVIO.cpp because it needs GL and the engine's Texture.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "demosys/gpu/Texture.h"
#include "krvutils/Image.h"
#include "krvutils/KRVArchive.h"
#include "krvutils/KRVIO.h"

namespace {

// Flat mode decodes straight from disk; archive mode must set the file name first, because
// arc_getImage reads it back as the entry to extract. Either way an Image is returned, and its
// exists() tells whether decoding worked.
std::unique_ptr<Image> decode(const std::string& path, int type) {
    if (type == KRVIO::KRV_RESOURCES_FLAT)
        return std::make_unique<Image>(path);
    auto image = std::make_unique<Image>();
    image->setFileName(path);
    arc_getImage(image.get());
    return image;
}

// The upload knows three- and four-byte pixels only; anything else would be read out of bounds.
bool uploadable(const Image& image, const std::string& path) {
    // The uploads below read width * height * bpp / 8 bytes from getData(), so the size and pixel
    // layout are checked again here before any GL call.
    const int bpp = image.getBpp();
    if ((bpp == 24 || bpp == 32) && image.getPixelSize() * 8 == bpp && image.getWidth() > 0 &&
        image.getHeight() > 0 && image.getData())
        return true;
    std::cout << "Cannot upload texture '" << path << "': " << bpp << " bits per pixel, "
              << image.getWidth() << "x" << image.getHeight()
              << " (only 24 and 32 bits per pixel are supported)" << std::endl;
    return false;
}

}  // namespace

Texture* KRVIO::loadTexture(std::string path, unsigned int target, bool mipmap) {
    return loadTexture(path, target, mipmap, ResourceType);
}

Texture* KRVIO::loadTexture(std::string path, unsigned int target, bool mipmap, int type) {
    if (type != KRV_RESOURCES_FLAT && type != KRV_RESOURCES_7Z)
        return nullptr;
    if (debug)
        std::cout << "Loading texture : " << path << std::endl;
    std::unique_ptr<Image> image = decode(path, type);
    if (!image->exists() || !uploadable(*image, path))
        return nullptr;

    const int width = image->getWidth();
    const int height = image->getHeight();
    // 32 bpp means four bytes a pixel, uploaded as RGBA with 4 components; otherwise it is 24 bpp,
    // RGB and 3.
    const bool rgba = image->getBpp() == 32;
    const GLenum format = rgba ? GL_RGBA : GL_RGB;
    const GLint components = rgba ? 4 : 3;
    const unsigned char* pixels = image->getData();

    GLuint id = 0;
    glGenTextures(1, &id);
    // Any target other than GL_TEXTURE_1D is uploaded as 2D, though setType below records the
    // target as passed.
    const GLenum bound = target == GL_TEXTURE_1D ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    {
        Texture::UploadScope scope(bound, id);
        glTexParameteri(bound, GL_TEXTURE_MIN_FILTER, mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(bound, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The environment is state of the texture unit, not of the texture: set for the upload as
        // the engine always did, then given back (Texture::bind applies the texture's own).
        GLint previousEnv = GL_MODULATE;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &previousEnv);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (bound == GL_TEXTURE_1D) {
            // A 1D texture takes the longer side as its length, so a 256x1 and a 1x256 picture
            // both give 256 texels; for a one-pixel-wide strip the rows are stored bottom-up, so
            // the texels run from the picture's bottom to its top.
            const int length = std::max(width, height);
            if (mipmap)
                gluBuild1DMipmaps(GL_TEXTURE_1D, components, length, format, GL_UNSIGNED_BYTE, pixels);
            else
                glTexImage1D(GL_TEXTURE_1D, 0, format, length, 0, format, GL_UNSIGNED_BYTE, pixels);
        } else if (mipmap) {
            // gluBuild2DMipmaps rescales a picture whose sides are not powers of two before it
            // builds the levels.
            gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, previousEnv);
    }
    GLenum error = glGetError();
    // Printing stops after 64 errors, so the loop always ends; errors left pending by earlier GL
    // calls are reported under this path as well.
    for (int drained = 0; error != GL_NO_ERROR && drained < 64; ++drained) {
        const GLubyte* text = gluErrorString(error);
        std::cout << "[GL_ERROR] '" << (text ? reinterpret_cast<const char*>(text) : "unknown")
                  << "' in ->" << path << std::endl;
        error = glGetError();
    }

    // The texture is returned even when GL reported errors, which are only printed. The recorded
    // file size is the decoded pixel data, e.g. 256x256 RGBA gives 262144 bytes, not the size of
    // the encoded file.
    Texture* texture = new Texture(path, id);
    texture->setSize(width, height);
    texture->setBPP(image->getBpp());
    texture->setFileSize(static_cast<int>(image->getDataSize()));
    texture->setType(target);
    texture->isMipmapped(mipmap);
    return texture;
}
