// The pools that hold GL objects: texture bookkeeping and the framebuffer pool's two orders and
// its end-of-frame clear.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/gpu/FBO.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/gpu/Texture.h"
#include "support/GLWindow.h"

namespace {

// An 8×8 RGBA unsigned-byte target with both boolean options off, small enough to read back a
// single pixel.
FBO* smallTarget() {
    return new FBO(8, 8, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
}

// Fills the framebuffer with red and leaves the window bound.
void paintRed(FBO* fbo) {
    FBO::bind(fbo);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is set back to zero so that later clears, such as the pool's flagged clear,
    // give black rather than red.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    FBO::bind(nullptr);
}

// Reads the red byte of pixel (4, 4), which is 255 after paintRed and 0 after a clear.
int redAt(FBO* fbo) {
    FBO::bind(fbo);
    unsigned char px[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    FBO::bind(nullptr);
    return px[0];
}

// Reads the framebuffer binding GL itself reports; 0 means the window is bound.
GLint boundFramebuffer() {
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}

class PoolGLTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GLWindow::open()); }
};

}  // namespace

TEST_F(PoolGLTest, FramebufferIndexFollowsInsertionWhileWalksFollowKeys) {
    DataFBOPool pool;
    FBO* f1 = smallTarget();
    FBO* f2 = smallTarget();
    // Adding "b" before "a" separates the two orders: the index lookups and GetKey follow
    // insertion, while toString walks the keys alphabetically.
    pool.addFBO("b", f1);
    pool.addFBO("a", f2);
    EXPECT_EQ(2, pool.size());
    EXPECT_EQ("b", pool.GetKey(0));
    EXPECT_EQ(f1, pool.GetFBOByIndex(0));
    EXPECT_EQ(f2, pool.GetFBOByIndex(1));
    EXPECT_EQ(f2, pool.getFBO("a"));
    EXPECT_EQ("FBOPool {\n  a = " + FBO::toString(f2) + "\n  b = " + FBO::toString(f1) + "\n}\n",
              pool.toString());
}

TEST_F(PoolGLTest, ClearsOnlyFlaggedFramebuffersAndLeavesTheWindowBound) {
    DataFBOPool pool;
    FBO* flagged = smallTarget();
    FBO* kept = smallTarget();
    pool.addFBO("flagged", flagged);
    pool.addFBO("kept", kept);
    paintRed(flagged);
    paintRed(kept);

    // Nothing flagged yet: nothing cleared, and still the window is bound afterwards.
    FBO::bind(kept);
    // The test binds "kept" just before this call, which shows the window ends up bound even when
    // nothing is flagged.
    pool.clearFlaggedFBOs();
    EXPECT_EQ(0, boundFramebuffer());
    // FBO::currentFBO must agree with GL's own binding query.
    EXPECT_EQ(0u, FBO::currentFBO);
    EXPECT_EQ(255, redAt(flagged));

    // Only the flagged target is cleared to black; the unflagged one stays red.
    FBO::clearLater(flagged);
    pool.clearFlaggedFBOs();
    EXPECT_EQ(0, boundFramebuffer());
    EXPECT_EQ(0, redAt(flagged));
    EXPECT_EQ(255, redAt(kept));
}

TEST_F(PoolGLTest, DefinitionPoolsAFramebufferClearedWithTheWindowBound) {
    DataFBOPool pool;
    // AddFBO stores through the global pool pointer, so it points at the local pool here and is
    // reset to nullptr at the end.
    KRVDemosys::fboDataPool = &pool;
    FBO* target = smallTarget();
    paintRed(target);
    FBO::bind(target);
    ResourceDefinition definition;
    definition.AddFBO("offscreen0", target);
    EXPECT_EQ(target, definition.GetFBO("offscreen0"));
    EXPECT_EQ(0, boundFramebuffer());
    // Adding the framebuffer cleared it to black and left the window bound, even though the target
    // was bound before the call.
    EXPECT_EQ(0, redAt(target));
    KRVDemosys::fboDataPool = nullptr;
}

TEST_F(PoolGLTest, TextureBookkeeping) {
    DataTexturePool pool;
    // 1024 × 512 × 4 bytes = 2,097,152 bytes, with a file size of 1,048,576 bytes.
    Texture* wide = new Texture(1024, 512, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);  // 2 MB
    wide->setFilename("wide.png");
    wide->setFileSize(1048576);
    // 256 × 256 × 4 bytes = 262,144 bytes, with a file size of 524,288 bytes and no file name.
    Texture* small = new Texture(256, 256, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);  // 0.25 MB, no file
    small->setFileSize(524288);
    GLuint raw = 0;
    glGenTextures(1, &raw);

    pool.addTexture("b_wide", wide);
    pool.addTexture("a_small", small);
    // A raw GL id added with a file name is wrapped by the pool, so getTexture can still report
    // that name.
    pool.addTexture("c_raw", "raw.png", raw);
    EXPECT_EQ(3, pool.size());

    EXPECT_TRUE(pool.isFileInPool("wide.png"));
    EXPECT_TRUE(pool.isFileInPool("raw.png"));
    // Only textures that have a file name appear in the file map, keyed by file name.
    EXPECT_EQ((std::map<std::string, std::string>{{"raw.png", "c_raw"}, {"wide.png", "b_wide"}}),
              pool.getFilemap());
    EXPECT_EQ(wide->getID(), pool.getTextureIDbyFilename("wide.png"));
    EXPECT_EQ(raw, pool.getTextureIDbyAlias("c_raw"));
    EXPECT_EQ("raw.png", pool.getTexture("c_raw")->getFilename());
    EXPECT_EQ(0u, pool.getTextureIDbyAlias("absent"));
    EXPECT_EQ(0u, pool.getTextureIDbyFilename("absent.png"));
    EXPECT_EQ(nullptr, pool.getTexture("absent"));
    EXPECT_FALSE(pool.exist("absent"));
    EXPECT_EQ(3, pool.size());
    // The id vector follows key order: a_small, b_wide, c_raw.
    EXPECT_EQ((std::vector<unsigned int>{small->getID(), wide->getID(), raw}), pool.getTexVector());

    Texture* rawTexture = pool.getTexture("c_raw");
    // Setting the raw texture's size to zero removes it from the memory total: 2,097,152 + 262,144
    // = 2,359,296 bytes, or 2.25 MB.
    rawTexture->setSize(0, 0);
    EXPECT_EQ(2359296u, pool.getTextureTotalMemsize());
    // The file sizes add to 1,048,576 + 524,288 = 1,572,864 bytes, or 1.5 MB, shown in the report
    // as "mb".
    EXPECT_EQ(1572864u, pool.getTextureTotalFilesize());
    // The report gives both totals and the count, then each texture in key order.
    EXPECT_EQ("DataTexturePool {\n"
              "    total memory size : 2.25 MB - 2359296 bytes\n"
              "    total file size : 1.5 mb - 1572864 bytes\n"
              "    numTextures = 3\n"
              "    a_small = " + small->toString() +
              "    b_wide = " + wide->toString() +
              "    c_raw = " + rawTexture->toString() +
              "}\n",
              pool.toString());
}

TEST_F(PoolGLTest, EmptyTexturePoolTotalsAreZero) {
    DataTexturePool pool;
    EXPECT_EQ(0u, pool.getTextureTotalMemsize());
    EXPECT_EQ(0u, pool.getTextureTotalFilesize());
    EXPECT_TRUE(pool.getTexVector().empty());
}
