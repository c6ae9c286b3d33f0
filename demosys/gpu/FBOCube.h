#pragma once
// Renders into the six faces of a cube-map texture, one face per bind. It keeps out of
// FBO::currentFBO: release() rebinds whatever framebuffer that record names, so FBO::bind stays
// truthful. Owns its framebuffer, cube textures and depth renderbuffer. GL-context thread only.
#include <vector>

class FBOCube {
public:
    FBOCube(int w, int h);
    ~FBOCube();
    FBOCube(const FBOCube&) = delete;
    FBOCube& operator=(const FBOCube&) = delete;

    // Appends a w x h cube map (six empty faces, linear, clamped) at the next colour attachment.
    void addColorTextureBuffer(unsigned int internalFormat, unsigned int format);
    // A 32-bit depth renderbuffer.
    void setDepthTextureBuffer();

    // Renders into `face` (GL_TEXTURE_CUBE_MAP_POSITIVE_X ...) of cube map 0; pushes the viewport.
    // Binding before addColorTextureBuffer stops the program.
    void bind(unsigned int face);
    // Pops the viewport and rebinds the framebuffer FBO::currentFBO names.
    void release();
    unsigned int getColorBufferID(int i) const { return colorBuffers[static_cast<std::size_t>(i)]; }

    // Debugging view: the faces of `cubeTexture` unfolded as a cross, identity matrices.
    void draw(unsigned int cubeTexture);

private:
    int width;
    int height;
    unsigned int id = 0;
    std::vector<unsigned int> colorBuffers;
    unsigned int depthBuffer = 0;
};
