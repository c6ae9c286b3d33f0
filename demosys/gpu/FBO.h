#pragma once
// An off-screen render target on the EXT framebuffer-object extension: one framebuffer with one or
// more colour textures and optionally a depth (or depth-stencil) texture, all of one size. The
// public interface is static and takes an FBO*, where null stands for the window, so an effect
// handed a null target draws to the screen. The class remembers which framebuffer it bound last
// (currentFBO), so repeated binds cost nothing; code that binds framebuffers behind its back must
// bind through FBO::bind again before relying on that record.
//
// Ownership: attachments made by addColorTextureBuffer, setDepthTexture(format) and
// setDepthStencilTexture() are registered in (and owned by) the texture pool under
// "FBO_<id>_color_<tex>", "FBO_<id>_depth_<tex>", "FBO_<id>_depthstencil_<tex>". The textures of
// the seven-argument constructor are not pooled and are deleted with the framebuffer, as are
// attachments made while no texture pool exists. Shared depth textures (setDepthTexture(Texture*))
// stay with their owner. Framebuffers themselves are owned by the framebuffer pool.
//
// Lazy clearing: clearLater marks a target once and for good; after every frame the framebuffer
// pool clears the marked targets that were bound (or cleared by clearNow) since their last such
// clear: one that nothing drew into still holds the cleared picture. An effect that covers every
// pixel of its target each frame does not mark it. GL-context thread only.
#include <string>
#include <vector>

class Texture;

class FBO {
public:
    // Just the framebuffer object; attachments are added afterwards.
    FBO(int w, int h);
    // One colour texture (internalFormat / GL_RGBA) at attachment 0 and, with `depth`, a 24-bit
    // depth texture. With `stencil` the depth texture is a packed depth-stencil one instead (also
    // when `depth` is false: a stencil attachment needs it). The last two arguments are unused.
    FBO(int w, int h, bool depth, bool stencil, int internalFormat, unsigned int format,
        unsigned int dataType);
    ~FBO();
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    // Appends a colour target at the next attachment; bind() draws into all of them.
    void addColorTextureBuffer(unsigned int internalFormat, unsigned int format);
    void setDepthTexture(unsigned int internalFormat, unsigned int format);
    // Attaches another framebuffer's depth texture (shared, not owned).
    void setDepthTexture(Texture* t);
    void setDepthStencilTexture();
    void setDepthStencilTexture(Texture* t);

    // The GL name bound through this class; 0 for the window, kNoRecord when unknown (after the
    // bound framebuffer was deleted).
    static unsigned int currentFBO;
    static constexpr unsigned int kNoRecord = ~0u;

    // Binds the framebuffer with its full-size viewport (null: the window with the screen
    // metrics' letterboxed viewport). Skipped when it is already current.
    static void bind(FBO* fbo);
    static void clearNow(FBO* fbo);
    static void clearLater(FBO* fbo);
    static bool hasClearFlag(FBO* fbo);
    // The pool's clear after a frame: clears `fbo` when it is marked and was bound or cleared since
    // the last time; returns whether it did.
    static bool clearIfMarkedAndUsed(FBO* fbo);
    // Colour buffer 0 as a quad from -s to s with identity matrices (s = 1 fills the view).
    static void draw(FBO* fbo);
    static void draw(FBO* fbo, float s);
    // Colour buffer 0 of `from` into `to` (both framebuffers, of one size) pixel for pixel, as a
    // block transfer: no shader runs and no state but the binding changes. Leaves `to` bound.
    static void copy(FBO* from, FBO* to);
    static void bindColorBuffer(FBO* fbo);
    // Null for an index past the last colour target.
    static Texture* getColorBuffer(FBO* fbo, int i);
    static Texture* getDepthBuffer(FBO* fbo);
    static unsigned int getID(FBO* fbo);
    static int getWidth(FBO* fbo);
    static int getHeight(FBO* fbo);
    static bool isValid(FBO* fbo);
    // Completeness check of the framebuffer bound now; prints a line when incomplete.
    static bool fboStatus(FBO* fbo);
    static std::string getErrorMessage(FBO* fbo);
    static std::string toString(FBO* fbo);

private:
    void internal_bind();
    void internal_clear();
    void internal_draw(float s);
    void internal_bind_color_buffer();
    Texture* internal_get_color_buffer(int i) {
        return i >= 0 && i < static_cast<int>(colorBuffers.size()) ? colorBuffers[static_cast<std::size_t>(i)] : nullptr;
    }
    Texture* internal_get_depth_buffer() { return depthBuffer; }
    unsigned int internal_get_id() { return id; }
    int internal_get_width() { return width; }
    int internal_get_height() { return height; }
    bool internal_is_valid() { return valid; }
    bool internal_has_clear_flag() { return clearFlag; }
    void internal_set_clear_flag() { clearFlag = true; }
    bool internal_fbo_status();
    std::string internal_get_error_message() { return statusMessage; }
    std::string internal_to_string();
    bool internal_is_bound() { return id == currentFBO; }

    // Pools `t` under "FBO_<id>_<kind>_<texture id>", or keeps it when there is no pool.
    void adopt(Texture* t, const char* kind);
    void attachDepth(Texture* t, bool stencil);
    // Rebinds what currentFBO names after an attachment change bound this framebuffer.
    void restoreBinding();

    std::vector<Texture*> colorBuffers;
    std::vector<unsigned int> drawBuffers;
    Texture* depthBuffer = nullptr;
    unsigned int id = 0;
    bool hasDepth = false;
    bool hasStencil = false;
    bool clearFlag = false;
    bool usedSinceClear = true;  // bound (to draw) or cleared since the pool last cleared it
    bool valid = false;
    int width = 0;
    int height = 0;
    std::string statusMessage;
    std::vector<Texture*> ownedTextures;
};
