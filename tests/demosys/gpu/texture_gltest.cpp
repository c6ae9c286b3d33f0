// Textures on llvmpipe: uploads read back from GL, sampling state on bind, quad drawing.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demosys/gpu/Texture.h"
#include "krvutils/KRVIO.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"

namespace {

// An uncompressed true-colour TGA (BGR or BGRA pixels, rows bottom-up).
std::string tga(int w, int h, int bpp, const std::vector<unsigned char>& bgr) {
    // The 18-byte header starts as zeros and only the image type, size, depth and descriptor bytes
    // are set. The pixel bytes follow it directly.
    std::string s(18, '\0');
    s[2] = 2;
    // Width and height are stored low byte first. For example, w = 300 is written as 44 and then
    // 1.
    s[12] = static_cast<char>(w & 0xff);
    s[13] = static_cast<char>(w >> 8);
    s[14] = static_cast<char>(h & 0xff);
    s[15] = static_cast<char>(h >> 8);
    s[16] = static_cast<char>(bpp);
    // The descriptor declares 8 alpha bits only for 32-bpp images.
    s[17] = bpp == 32 ? 8 : 0;
    s.append(bgr.begin(), bgr.end());
    return s;
}

// Reads a per-level parameter of the texture currently bound to target. Level 0 is the base image,
// and higher levels are mip levels.
GLint level0(GLenum target, GLenum what, GLint level = 0) {
    GLint v = 0;
    glGetTexLevelParameteriv(target, level, what, &v);
    return v;
}

// Reads a per-texture parameter such as a filter or wrap mode of the texture currently bound to
// target.
GLint texParam(GLenum target, GLenum what) {
    GLint v = 0;
    glGetTexParameteriv(target, what, &v);
    return v;
}

class TextureTest : public ::testing::Test {
protected:
    // Each test needs a current GL context. The 640x360 viewport is what the quad test's pixel
    // positions assume, and flat resources make loadTexture read loose files.
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open());
        glViewport(0, 0, 640, 360);
        KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    }
    // A GL error left behind by any test body fails that test here.
    void TearDown() override { EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()); }
};

// Each row of a 3-pixel-wide RGB image is 9 bytes: with GL's default 4-byte row alignment the
// second row would be read from the wrong offset.
TEST_F(TextureTest, LoadsRgbAndRgbaImagesWithTightlyPackedRows) {
    TempDir dir;
    struct Case {
        int bpp;
        GLenum format;
        GLint alphaBits;
    } cases[] = {{24, GL_RGB, 0}, {32, GL_RGBA, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        // Bytes per pixel: 3 for 24 bpp, 4 for 32 bpp.
        const int n = c.bpp / 8;
        std::vector<unsigned char> pixels;
        for (int row = 0; row < 2; ++row)  // identical rows: orientation does not matter
            for (int col = 0; col < 3; ++col) {
                // Each column gets distinct channel values in TGA's B, G, R order, so a channel
                // swap or a shifted row shows up in the read-back. Column 2, for instance, is B
                // 21, G 22, R 23.
                pixels.push_back(static_cast<unsigned char>(10 * col + 1));  // B
                pixels.push_back(static_cast<unsigned char>(10 * col + 2));  // G
                pixels.push_back(static_cast<unsigned char>(10 * col + 3));  // R
                if (n == 4)
                    pixels.push_back(200);
            }
        // The file name carries the bpp so the two cases never share a file.
        std::string path = dir.write("img" + std::to_string(c.bpp) + ".tga", tga(3, 2, c.bpp, pixels));

        Texture* t = KRVIO::loadTexture(path, GL_TEXTURE_2D, false);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(3, t->getWidth());
        EXPECT_EQ(2, t->getHeight());
        EXPECT_EQ(c.bpp, t->getBPP());
        // The file size here is the pixel bytes alone: 3*2*3 = 18 for RGB and 3*2*4 = 24 for RGBA.
        EXPECT_EQ(3 * 2 * n, t->getFileSize());
        EXPECT_EQ(GLenum(GL_TEXTURE_2D), t->getType());
        EXPECT_FALSE(t->isMipmapped());

        glBindTexture(GL_TEXTURE_2D, t->getID());
        // The internal format follows the file: GL_RGB with no alpha bits for 24 bpp, GL_RGBA with
        // 8 alpha bits for 32 bpp.
        EXPECT_EQ(GLint(c.format), level0(GL_TEXTURE_2D, GL_TEXTURE_INTERNAL_FORMAT));
        EXPECT_EQ(c.alphaBits, level0(GL_TEXTURE_2D, GL_TEXTURE_ALPHA_SIZE));
        // Both cases read back as RGBA so they share one 4-byte stride. Pack alignment 1 keeps GL
        // from padding the read rows.
        std::vector<unsigned char> back(3 * 2 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Memory must hold R, G, B, so the loader swapped the file's BGR. Pixel i = 4 is column 1
        // and must read 13, 12, 11.
        for (int i = 0; i < 6; ++i) {
            const int col = i % 3;
            EXPECT_EQ(10 * col + 3, back[i * 4 + 0]) << "pixel " << i;
            EXPECT_EQ(10 * col + 2, back[i * 4 + 1]) << "pixel " << i;
            EXPECT_EQ(10 * col + 1, back[i * 4 + 2]) << "pixel " << i;
        }
        delete t;
    }
    // After both loads the unpack alignment must be back at GL's default of 4, whatever the loader
    // set for its own upload.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(4, alignment);  // given back
}

TEST_F(TextureTest, OneDimensionalTextureFromAColumnImage) {
    TempDir dir;
    std::vector<unsigned char> pixels;
    // A 1x256 grey ramp: row i has the value i in all three channels.
    for (int i = 0; i < 256; ++i)
        pixels.insert(pixels.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                     static_cast<unsigned char>(i)});
    std::string path = dir.write("ramp.tga", tga(1, 256, 24, pixels));

    // The same file is loaded both without and with a mip chain.
    for (bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap);
        Texture* t = KRVIO::loadTexture(path, GL_TEXTURE_1D, mipmap);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(1, t->getWidth());
        // The record keeps the image's 1x256 shape, while the 1-D GL texture is 256 texels wide.
        EXPECT_EQ(256, t->getHeight());
        EXPECT_EQ(GLenum(GL_TEXTURE_1D), t->getType());
        // Worked: 1 * 256 * 24 / 8 = 768 bytes.
        EXPECT_EQ(1 * 256 * 24 / 8, t->getMemorySize());
        glBindTexture(GL_TEXTURE_1D, t->getID());
        EXPECT_EQ(256, level0(GL_TEXTURE_1D, GL_TEXTURE_WIDTH));
        if (mipmap) {
            // 256 halves eight times down to 1, so level 8 is the last level of the chain and is 1
            // texel wide.
            EXPECT_EQ(1, level0(GL_TEXTURE_1D, GL_TEXTURE_WIDTH, 8));
        }
        std::vector<unsigned char> back(256 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
        glBindTexture(GL_TEXTURE_1D, 0);
        // The ramp survives in one direction or the other.
        EXPECT_EQ(255, std::abs(back[0] - back[255 * 3]));
        delete t;
    }
}

TEST_F(TextureTest, MipmappedLoadBuildsTheChainAndBindsTrilinear) {
    TempDir dir;
    // A 4x4 RGBA image with every byte set to 128.
    std::string path = dir.write("m.tga", tga(4, 4, 32, std::vector<unsigned char>(4 * 4 * 4, 128)));
    Texture* t = KRVIO::loadTexture(path, GL_TEXTURE_2D, true);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->isMipmapped());
    // bind() is expected to apply trilinear minification and linear magnification to a mipmapped
    // texture.
    t->bind();
    // A 4-wide chain runs 4, 2, 1, so a 1-wide level 2 means the whole chain was built.
    EXPECT_EQ(1, level0(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, 2));
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, texParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
    t->release();
    // release() must switch fixed-function 2-D texturing off again.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    delete t;
}

TEST_F(TextureTest, MissingOrUndecodableImageGivesNull) {
    TempDir dir;
    std::string junk = dir.write("junk.png", "not an image at all");
    // A file that does not exist and a file whose bytes are not an image both give null rather
    // than a texture.
    EXPECT_EQ(nullptr, KRVIO::loadTexture(dir.path() + "/absent.png", GL_TEXTURE_2D, false));
    EXPECT_EQ(nullptr, KRVIO::loadTexture(junk, GL_TEXTURE_2D, true));
    // Archive mode with no archive open: the entry is simply missing.
    EXPECT_EQ(nullptr, KRVIO::loadTexture(junk, GL_TEXTURE_2D, false, KRVIO::KRV_RESOURCES_7Z));
    // A resource-type value of 7 passed directly also gives null.
    EXPECT_EQ(nullptr, KRVIO::loadTexture(junk, GL_TEXTURE_2D, false, 7));
}

TEST_F(TextureTest, BindReappliesSamplingStateExceptOnDepthTextures) {
    // Empty textures built from a size and formats only, one colour and one depth.
    Texture color(8, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    Texture depth(8, 8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE);
    for (Texture* t : {&color, &depth}) {
        // What a creator set directly (as framebuffers do for their depth textures).
        glBindTexture(GL_TEXTURE_2D, t->getID());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The record's sampling state is set after GL was changed behind its back. bind() should
        // push it to GL for the colour texture and leave the depth texture as its creator set it.
        t->setInterpolation(GL_LINEAR);
        t->setTextureWrap(GL_REPEAT);
        t->bind();
    }
    // The colour texture now carries LINEAR and REPEAT, so bind overwrote the NEAREST and
    // MIRRORED_REPEAT set directly.
    glBindTexture(GL_TEXTURE_2D, color.getID());
    EXPECT_EQ(GL_LINEAR, texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_REPEAT, texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
    // The depth texture still has the directly set values.
    glBindTexture(GL_TEXTURE_2D, depth.getID());
    EXPECT_EQ(GL_NEAREST, texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_MIRRORED_REPEAT, texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
    depth.release();
}

TEST_F(TextureTest, RecordSizeAndDescription) {
    Texture t("pic.png", 0);  // a record only: no GL object
    t.setSize(1024, 512);
    // Worked: 1024 * 512 * 32 / 8 = 2,097,152 bytes, so the record's default depth is 32 bpp.
    EXPECT_EQ(2097152, t.getMemorySize());
    t.setSize(8192, 8192);  // width * height * bpp passes INT_MAX before the division
    // Worked: 8192 * 8192 * 32 is 2^31, one past INT_MAX. The expected result 268,435,456 = 8192 *
    // 8192 * 4 shows the product must not wrap.
    EXPECT_EQ(268435456, t.getMemorySize());
    t.setSize(1024, 512);
    t.setBPP(24);
    t.isMipmapped(true);
    // The text is matched character for character, including the apostrophe after the id and the
    // mipmapped marker.
    EXPECT_EQ("Texture {file='pic.png',id=0',size='1024,512',bpp='24' mipmapped dimtype=GL_TEXTURE_2D }\n",
              t.toString());
    t.isMipmapped(false);
    t.setType(GL_TEXTURE_CUBE_MAP);
    // For a cube map the dimtype name is empty, and without the mipmapped flag the marker and its
    // spaces are gone.
    EXPECT_EQ("Texture {file='pic.png',id=0',size='1024,512',bpp='24'dimtype=}\n", t.toString());
}

TEST_F(TextureTest, DataConstructorAndUpdateUploadPackedBytesAndKeepBindings) {
    // Another texture is bound first, to check that constructing t leaves the caller's binding in
    // place.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);

    // Each row is 9 bytes, which is not a multiple of 4, so the rows upload correctly only if
    // unpack alignment 1 is used.
    unsigned char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};  // 3x2
    Texture t(3, 2, GL_TEXTURE_2D, GL_RGB, GL_RGB, rgb);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(other), bound);

    unsigned char back[18] = {};
    glBindTexture(GL_TEXTURE_2D, t.getID());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<unsigned char>(rgb, rgb + 18), std::vector<unsigned char>(back, back + 18));

    unsigned char rgba[] = {9, 8, 7, 6};
    // The flag is set here so the test can see updateTexture clear it.
    t.isMipmapped(true);
    // Uploading 1x1 RGBA replaces the record's size and depth: width 1, 32 bpp, and no mip chain.
    t.updateTexture(1, 1, GL_RGBA, GL_RGBA, rgba);
    EXPECT_EQ(1, t.getWidth());
    EXPECT_EQ(32, t.getBPP());
    EXPECT_FALSE(t.isMipmapped());
    glBindTexture(GL_TEXTURE_2D, t.getID());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(9, back[0]);
    EXPECT_EQ(6, back[3]);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
}

// 2x2 texels red, green / blue, white (bottom row first): drawn full screen, each quadrant shows
// one texel, and the caller's matrices, matrix mode and blending survive.
TEST_F(TextureTest, QuadsCoverTheViewAndRestoreState) {
    // Four RGBA texels: red, green, blue, white.
    unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Texture t(2, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, texels);
    // Nearest filtering makes each quadrant exactly one texel's colour, with no blend at the
    // seams.
    t.setInterpolation(GL_NEAREST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 1.0f);  // would shrink the quad if drawQuadFS used it
    // Matrix mode is left at GL_TEXTURE so the test can see drawQuadFS restore it.
    glMatrixMode(GL_TEXTURE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    t.drawQuadFS();

    unsigned char px[4];
    auto at = [&](int x, int y) {
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return std::vector<int>{px[0], px[1], px[2]};
    };
    // Probes sit 5 px in from each corner of the 640x360 view: bottom-left red, bottom-right
    // green, top-left blue, top-right white.
    EXPECT_EQ((std::vector<int>{255, 0, 0}), at(5, 5));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), at(634, 5));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), at(5, 354));
    EXPECT_EQ((std::vector<int>{255, 255, 255}), at(634, 354));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_TEXTURE, mode);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // The projection's first element is still 0.5, so drawQuadFS put the caller's projection back.
    EXPECT_FLOAT_EQ(0.5f, m[0]);

    // Positioned quad under the caller's (half-size) projection: top-left corner at (-2, 2), size
    // 2 x 2 covers the top-left quarter of the view.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    t.drawQuadScaled(Vector<float, 2>(2.0f, 2.0f), Vector<float, 2>(-2.0f, 2.0f));
    // Pixel (100, 300) lies in the top-left quarter, where the quad shows the texture's upper-left
    // texel, blue.
    EXPECT_EQ((std::vector<int>{0, 0, 255}), at(100, 300));  // inside, upper-left texel
    EXPECT_EQ((std::vector<int>{0, 0, 0}), at(500, 100));    // outside
    // The projection goes back to identity before the blended draw.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    // The caller's blend function, which the blended draw must leave as it found it.
    glBlendFunc(GL_ONE, GL_ZERO);
    t.drawQuadBlendFS(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // After drawQuadBlendFS, blending, alpha testing and texturing are all off again, and the
    // source factor is back to GL_ONE.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_ONE, src);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
