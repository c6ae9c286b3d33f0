// Framebuffers on llvmpipe: attachments written by draws and read back, the bind record, lazy
// clearing through the pool, cube-map faces.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FBOCube.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "support/GLWindow.h"

namespace {

using RGB = std::array<int, 3>;
// Channels are held as ints rather than bytes, so a failed comparison prints numbers instead of
// characters.
const RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

void quad(float z) {
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, z);
    glVertex3f(1, -1, z);
    glVertex3f(1, 1, z);
    glVertex3f(-1, 1, z);
    glEnd();
}

// The centre texel of a colour texture (or of one cube face).
RGB texel(unsigned int id, GLenum target = GL_TEXTURE_2D, GLenum face = GL_TEXTURE_2D) {
    GLint w = 0, h = 0;
    // Any target other than GL_TEXTURE_2D binds as a cube map, while the size and pixel queries
    // below use the face itself.
    const GLenum binding = target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glBindTexture(binding, id);
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &h);
    // glGetTexImage writes four bytes per texel, so rows are a multiple of 4 and the default pack
    // alignment adds no padding.
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
    glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(binding, 0);
    // The byte offset of the middle texel: for 32x32 it is ((16 * 32) + 16) * 4 = 2112.
    const std::size_t i = static_cast<std::size_t>(((h / 2) * w + w / 2) * 4);
    return {px[i], px[i + 1], px[i + 2]};
}

// The attachment must exist, because getColorBuffer returns nullptr for a missing index, as the
// single-target check below shows.
RGB colorOf(FBO* fbo, int i) {
    return texel(FBO::getColorBuffer(fbo, i)->getID());
}

RGB windowPixel(int x, int y) {
    unsigned char px[4];
    // Reads from whatever framebuffer is bound for reading, with the origin at the bottom left.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

using Viewport = std::array<GLint, 4>;

Viewport viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

GLint boundFramebuffer() {
    GLint id = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &id);
    return id;
}

// Rebuilds the key an attachment is filed under in the texture pool: FBO id 3 with colour texture
// 7 gives "FBO_3_color_7".
std::string poolKey(FBO* fbo, const char* kind, Texture* t) {
    return "FBO_" + std::to_string(FBO::getID(fbo)) + "_" + kind + "_" + std::to_string(t->getID());
}

class FBOTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open());
        // A 640x400 screen letterboxes to (0, 20, 640, 360).
        metrics.setResolution(640, 400);
        metrics.initView();
        // FBO::bind(nullptr) takes the window's letterbox viewport from these metrics, as the
        // bind-record tests show.
        KRVDemosys::screenMetrics = &metrics;
        // A fresh pool for each test, so pool->size() counts only what this test added.
        KRVDemosys::textureDataPool = new DataTexturePool();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // GL and the class's record must agree on the window, because bind skips a target the
        // record already names.
        FBO::currentFBO = 0;
        glViewport(0, 20, 640, 360);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override {
        FBO::bind(nullptr);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(0);
        delete KRVDemosys::textureDataPool;
        KRVDemosys::textureDataPool = nullptr;
        KRVDemosys::screenMetrics = nullptr;
        // Any GL error raised during the test, including by the null-target calls, fails here.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    static void fill(FBO* fbo, float r, float g, float b) {
        glClearColor(r, g, b, 1);
        // clearNow leaves the framebuffer bound with its own viewport, and resetting the clear
        // colour keeps later clears black.
        FBO::clearNow(fbo);
        glClearColor(0, 0, 0, 1);
    }

    ScreenMetrics metrics;
};

TEST_F(FBOTest, OneDrawWritesEveryColourTarget) {
    Shader mrt;
    ASSERT_TRUE(mrt.setVertexSource("void main() { gl_Position = gl_Vertex; }\n"));
    // One draw writes red to output 0 and green to output 1.
    ASSERT_TRUE(mrt.setFragmentSource(
        "void main() { gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0); gl_FragData[1] = vec4(0.0, 1.0, 0.0, 1.0); }\n"));
    ASSERT_TRUE(mrt.link());

    FBO two(32, 32);
    two.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    // A half-float target still reads back as bytes, so its green compares as 0, 255, 0.
    two.addColorTextureBuffer(GL_RGBA16F_ARB, GL_RGBA);
    EXPECT_TRUE(FBO::isValid(&two));
    FBO single(32, 32, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    // This framebuffer has only its constructor's colour target, so index 1 is null and
    // gl_FragData[1] goes nowhere when drawing into it.
    EXPECT_EQ(nullptr, FBO::getColorBuffer(&single, 1));

    for (FBO* target : {&two, &single}) {
        FBO::clearNow(target);
        // clearNow has set the viewport to the framebuffer's 32x32 size.
        EXPECT_EQ((Viewport{0, 0, 32, 32}), viewport());
        mrt.use();
        quad(0);
        mrt.release();
    }
    // Unbinding first makes the texture reads below see finished attachments rather than a bound
    // render target.
    FBO::bind(nullptr);
    EXPECT_EQ(kRed, colorOf(&two, 0));
    EXPECT_EQ(kGreen, colorOf(&two, 1));
    EXPECT_EQ(kRed, colorOf(&single, 0));

    // The added targets belong to the texture pool; the constructor's own do not.
    DataTexturePool* pool = KRVDemosys::textureDataPool;
    // Two is the number of targets added to `two`; the colour target `single` got from its
    // constructor is not counted.
    EXPECT_EQ(2, pool->size());
    EXPECT_EQ(FBO::getColorBuffer(&two, 0), pool->getTexture(poolKey(&two, "color", FBO::getColorBuffer(&two, 0))));
    EXPECT_EQ(FBO::getColorBuffer(&two, 1), pool->getTexture(poolKey(&two, "color", FBO::getColorBuffer(&two, 1))));
}

// A light buffer shares the G-buffer's depth: what one framebuffer wrote occludes draws into the
// other.
TEST_F(FBOTest, SharedDepthTextureOccludesAcrossFramebuffers) {
    FBO gbuffer(32, 32);
    gbuffer.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    gbuffer.setDepthTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    FBO light(32, 32);
    light.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    // The same texture object is attached, not a copy, as the pointer equality below confirms.
    light.setDepthTexture(FBO::getDepthBuffer(&gbuffer));
    ASSERT_TRUE(FBO::isValid(&gbuffer));
    ASSERT_TRUE(FBO::isValid(&light));
    EXPECT_EQ(FBO::getDepthBuffer(&gbuffer), FBO::getDepthBuffer(&light));
    EXPECT_NE(nullptr, KRVDemosys::textureDataPool->getTexture(
                           poolKey(&gbuffer, "depth", FBO::getDepthBuffer(&gbuffer))));
    // A borrowed depth texture still shows as DEPTH_BUFFER.
    EXPECT_EQ("FBO(32,32,COLOR_BUFFER,DEPTH_BUFFER)", FBO::toString(&light));

    glEnable(GL_DEPTH_TEST);
    // GL_LESS passes a fragment only when it is nearer than the stored depth.
    glDepthFunc(GL_LESS);
    FBO::clearNow(&gbuffer);
    quad(0.0f);  // depth 0.5 everywhere
    FBO::bind(&light);
    // Only colour is cleared, so the shared depth keeps the 0.5 written through gbuffer.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // Window depth 0.75 is not less than 0.5, so nothing is written.
    quad(0.5f);  // behind: rejected
    EXPECT_EQ(kBlack, colorOf(&light, 0));
    FBO::bind(&light);
    // Window depth 0.25 passes, and the current colour set above is white.
    quad(-0.5f);  // in front: drawn
    EXPECT_EQ(kWhite, colorOf(&light, 0));
}

TEST_F(FBOTest, BindRecordSkipsRedundantBinds) {
    FBO f(16, 8, true, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO::bind(&f);
    EXPECT_EQ(GLint(FBO::getID(&f)), boundFramebuffer());
    // bind sets the viewport to the framebuffer's size.
    EXPECT_EQ((Viewport{0, 0, 16, 8}), viewport());
    EXPECT_EQ(FBO::getID(&f), FBO::currentFBO);

    // Unbound behind the class's back: a second bind issues no GL call, so GL stays on 0.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    FBO::bind(&f);
    // The record still named f, so bind made no GL call and GL stayed on the window.
    EXPECT_EQ(0, boundFramebuffer());

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO::getID(&f));
    // GL is on f, but the record already names f, so binding the window differs from the record
    // and is carried out.
    FBO::bind(nullptr);
    EXPECT_EQ(0, boundFramebuffer());
    EXPECT_EQ((Viewport{0, 20, 640, 360}), viewport());  // the screen's letterbox
    // The record now names the window, 0.
    EXPECT_EQ(0u, FBO::currentFBO);

    // The window is already current: neither binding nor viewport change.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO::getID(&f));
    glViewport(1, 2, 3, 4);
    FBO::bind(nullptr);
    // The record already names the window, so the call is skipped and GL stays on f.
    EXPECT_EQ(GLint(FBO::getID(&f)), boundFramebuffer());
    EXPECT_EQ((Viewport{1, 2, 3, 4}), viewport());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Puts GL back in line with the record, so TearDown and later binds behave.
    glViewport(0, 20, 640, 360);
}

// Building a framebuffer while another is bound leaves GL on the one the record names.
TEST_F(FBOTest, CreatingAttachmentsKeepsTheCurrentTarget) {
    FBO target(8, 8, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO::bind(&target);
    FBO other(8, 8, true, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO built(8, 8);
    built.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    built.setDepthStencilTexture();
    // Creating attachments binds the framebuffer being built, yet GL ends on target again.
    EXPECT_EQ(GLint(FBO::getID(&target)), boundFramebuffer());
    EXPECT_TRUE(FBO::isValid(&built));
    EXPECT_EQ("FBO(8,8,COLOR_BUFFER,DEPTH_BUFFER,STENCIL_BUFFER)", FBO::toString(&built));
    // Deleting the bound framebuffer leaves GL on the window with that framebuffer's viewport: the
    // next bind of the window is not skipped and brings the letterbox back.
    {
        FBO doomed(4, 4, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
        // doomed is destroyed while it is still bound.
        FBO::bind(&doomed);
    }
    EXPECT_EQ(0, boundFramebuffer());
    EXPECT_EQ((Viewport{0, 0, 4, 4}), viewport());
    // The viewport changes here, so the record cannot have named the window after the destructor
    // ran.
    FBO::bind(nullptr);
    EXPECT_EQ((Viewport{0, 20, 640, 360}), viewport());
    EXPECT_EQ(0u, FBO::currentFBO);
}

TEST_F(FBOTest, PoolClearsMarkedFramebuffersUsedInTheFrameAndLeavesTheWindowBound) {
    // Both framebuffers are handed to the pool below, so they are never deleted by hand.
    DataFBOPool pool;  // owns and deletes both
    FBO* marked = new FBO(8, 8, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO* kept = new FBO(8, 8, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    pool.addFBO("marked", marked);
    pool.addFBO("kept", kept);
    FBO::clearLater(nullptr);
    // A null target takes no mark and reports none.
    EXPECT_FALSE(FBO::hasClearFlag(nullptr));
    FBO::clearLater(marked);

    // Two frames show that the mark survives a pool clear.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // fill binds each framebuffer, which counts as using it.
        fill(marked, 1, 0, 0);
        fill(kept, 0, 1, 0);
        // Clears to black, the clear colour SetUp left, only the marked framebuffers that were
        // used since their last clear.
        pool.clearFlaggedFBOs();
        EXPECT_EQ(0, boundFramebuffer());
        EXPECT_EQ(0u, FBO::currentFBO);
        EXPECT_EQ(kBlack, colorOf(marked, 0));
        EXPECT_EQ(kGreen, colorOf(kept, 0));
        EXPECT_TRUE(FBO::hasClearFlag(marked));  // stays marked
        EXPECT_FALSE(FBO::hasClearFlag(kept));
    }
    // Nothing drew into it since: it is still clear, and the next frame's clear is skipped.
    EXPECT_FALSE(FBO::clearIfMarkedAndUsed(marked));
    // Binding alone counts as use, so the next check clears it again.
    FBO::bind(marked);
    EXPECT_TRUE(FBO::clearIfMarkedAndUsed(marked));
    // kept was used but never marked, so it is not cleared.
    EXPECT_FALSE(FBO::clearIfMarkedAndUsed(kept));  // not marked
    FBO::bind(nullptr);
}

TEST_F(FBOTest, DescriptionsStatusAndTheNullTarget) {
    // Every query on a null target returns an empty default, and the calls below do nothing and
    // leave no GL error for TearDown.
    EXPECT_EQ("** screen or nullpointer**", FBO::toString(nullptr));
    EXPECT_EQ("unknown", FBO::getErrorMessage(nullptr));
    EXPECT_EQ(nullptr, FBO::getColorBuffer(nullptr, 0));
    EXPECT_EQ(nullptr, FBO::getDepthBuffer(nullptr));
    EXPECT_EQ(0u, FBO::getID(nullptr));
    EXPECT_EQ(0, FBO::getWidth(nullptr) + FBO::getHeight(nullptr));
    EXPECT_FALSE(FBO::isValid(nullptr));
    EXPECT_FALSE(FBO::fboStatus(nullptr));
    FBO::clearNow(nullptr);
    FBO::draw(nullptr);
    FBO::bindColorBuffer(nullptr);

    FBO f(512, 256, true, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    EXPECT_EQ("FBO(512,256,COLOR_BUFFER,DEPTH_BUFFER)", FBO::toString(&f));
    EXPECT_EQ("Framebuffer is complete.", FBO::getErrorMessage(&f));
    EXPECT_EQ(512, FBO::getWidth(&f));
    FBO stencil(64, 64, false, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    EXPECT_TRUE(FBO::isValid(&stencil));
    // The fourth constructor argument set to true lists a stencil buffer alongside depth.
    EXPECT_EQ("FBO(64,64,COLOR_BUFFER,DEPTH_BUFFER,STENCIL_BUFFER)", FBO::toString(&stencil));

    // Built with no attachments at all.
    FBO empty(16, 16);
    FBO::bind(&empty);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FBO::fboStatus(&empty));
    // fboStatus prints the message, the numeric status and the result.
    EXPECT_EQ("FBO Framebuffer missing attachment(36055) = false\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("Framebuffer missing attachment", FBO::getErrorMessage(&empty));
    EXPECT_FALSE(FBO::isValid(&empty));
    // Neither this nor bindColorBuffer may raise a GL error, which TearDown checks.
    FBO::draw(&empty);  // an invalid framebuffer draws nothing
    FBO::bindColorBuffer(&empty);
}

TEST_F(FBOTest, DrawShowsColourBufferZeroScaledWithIdentityMatrices) {
    FBO src(16, 16, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    fill(&src, 1, 0, 0);
    FBO::bind(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Sets the x translation of the projection matrix to 0.9.
    glTranslatef(0.9f, 0, 0);  // ignored by draw, and still there afterwards
    glMatrixMode(GL_MODELVIEW);
    // At scale 0.5 the red quad covers half the 640x360 letterbox in each axis around its centre
    // (320, 200), so x runs 160–480 and y runs 110–290; (100, 60) lies outside it.
    FBO::draw(&src, 0.5f);
    EXPECT_EQ(kRed, windowPixel(320, 200));
    EXPECT_EQ(kBlack, windowPixel(100, 60));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // In column-major order, m[12] is the x translation, so 0.9 shows that draw restored the
    // projection matrix.
    EXPECT_FLOAT_EQ(0.9f, m[12]);
    glMatrixMode(GL_PROJECTION);
    // Resets the projection matrix so later tests start from identity.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(FBOTest, CopyMovesColourBufferZeroPixelForPixelAndLeavesTheTargetBound) {
    // Every pixel a different colour, so a shifted or filtered copy shows.
    std::vector<unsigned char> px(8 * 4 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<unsigned char>(i * 7 + 3);
    FBO from(8, 4, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO to(8, 4, true, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    glBindTexture(GL_TEXTURE_2D, FBO::getColorBuffer(&from, 0)->getID());
    // Uploads the pattern straight into from's colour texture, bypassing any draw.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);  // a block transfer ignores the drawing state
    glBlendFunc(GL_ONE, GL_ONE);

    FBO::copy(&from, &to);
    glDisable(GL_BLEND);
    EXPECT_EQ(static_cast<GLint>(FBO::getID(&to)), boundFramebuffer());
    GLint read = -1;
    // copy leaves both the draw and the read binding on `to`, so the readback below reads what was
    // copied.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &read);
    EXPECT_EQ(static_cast<GLint>(FBO::getID(&to)), read);
    std::vector<unsigned char> got(px.size());
    glReadPixels(0, 0, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
    // Any blending would have added to to's old contents and broken the exact match.
    EXPECT_EQ(px, got);
}

TEST_F(FBOTest, CubeFacesRenderOneAtATime) {
    FBO target(8, 8, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    FBO::bind(&target);
    FBOCube cube(16, 16);
    cube.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    cube.setDepthTextureBuffer();
    // Building the cube's attachments leaves target bound, as it does for plain framebuffers.
    EXPECT_EQ(GLint(FBO::getID(&target)), boundFramebuffer());

    const struct {
        GLenum face;
        RGB color;
    } faces[] = {{GL_TEXTURE_CUBE_MAP_POSITIVE_X, kRed}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, kBlue}};
    for (const auto& f : faces) {
        cube.bind(f.face);
        // bind gives each face the cube's 16x16 viewport.
        EXPECT_EQ((Viewport{0, 0, 16, 16}), viewport());
        glClearColor(f.color[0] / 255.0f, f.color[1] / 255.0f, f.color[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cube.release();
        // release returns to the 8x8 viewport and the binding that the record names.
        EXPECT_EQ((Viewport{0, 0, 8, 8}), viewport());
        EXPECT_EQ(GLint(FBO::getID(&target)), boundFramebuffer());  // what the record names
    }
    glClearColor(0, 0, 0, 1);
    for (const auto& f : faces)
        EXPECT_EQ(f.color, texel(cube.getColorBufferID(0), GL_TEXTURE_CUBE_MAP, f.face));

    // The unfolded cross: +X is the third column of the middle row, -Y sits below the second.
    FBO::bind(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    cube.draw(cube.getColorBufferID(0));
    EXPECT_EQ(kRed, windowPixel(400, 200));
    EXPECT_EQ(kBlue, windowPixel(240, 81));
    // draw turns cube-map texturing off again afterwards.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

}  // namespace
