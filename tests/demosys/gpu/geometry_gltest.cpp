// Screen quads: coverage, corner texture coordinates, winding and the matrix stacks.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "demosys/gpu/Geometry.h"
#include "support/GLWindow.h"

namespace {
// The captured square is 64 + 2 * 8 = 80 pixels on a side.
const int kSize = 64, kBorder = 8;  // a kSize viewport inside a cleared kSize + 2 kBorder square

// RGB of every pixel of the square, row 0 at the bottom.
struct Frame {
    // Three bytes per pixel, with rows of 80 pixels packed without padding.
    std::vector<unsigned char> rgb;
    std::vector<int> at(int x, int y) const {
        // For example, (8, 8) starts at byte 3 * (8 * 80 + 8) = 1944.
        const unsigned char* p = &rgb[3 * (y * (kSize + 2 * kBorder) + x)];
        return {p[0], p[1], p[2]};
    }
    // Any colour other than black counts as drawn, since every clear is to black.
    bool lit(int x, int y) const { return at(x, y) != std::vector<int>{0, 0, 0}; }
};

Frame capture() {
    Frame f;
    f.rgb.resize(3 * (kSize + 2 * kBorder) * (kSize + 2 * kBorder));
    // Alignment 1 guarantees the tight rows that at() assumes; the GL default of 4 is restored
    // right after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize + 2 * kBorder, kSize + 2 * kBorder, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return f;
}

void clearAll() {
    // A failed ASSERT here returns only from this helper; the test still goes on to draw.
    ASSERT_TRUE(GLWindow::open());
    // Insetting the viewport by kBorder leaves a black frame that shows any spill outside the
    // viewport.
    glViewport(kBorder, kBorder, kSize, kSize);
    glDisable(GL_DEPTH_TEST);
    // Untextured drawing with white colour makes every covered pixel lit.
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Frame drawnWith(void (*draw)()) {
    clearAll();
    draw();
    return capture();
}

std::vector<float> matrix(GLenum which) {
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}

GLint depth(GLenum which) {
    GLint d = 0;
    // Also used to read GL_MATRIX_MODE.
    glGetIntegerv(which, &d);
    return d;
}
}  // namespace

TEST(Geometry, QuadsCoverTheirSquare) {
    // Half-extent of each quad in viewport pixels under identity matrices.
    struct Case { const char* name; void (*draw)(); int half; } cases[] = {
        {"unit", [] { Geometry::drawUnitQuad(); }, kSize / 2},
        {"scaled 0.5", [] { Geometry::drawQuadScaled(0.5f); }, kSize / 4},
        {"scaled 0.25", [] { Geometry::drawQuadScaled(0.25f); }, kSize / 8},
    };
    // The viewport centre: 8 + 32 = 40.
    const int c = kBorder + kSize / 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Frame f = drawnWith(k.draw);
        // The four corner pixels inside the quad; for the unit quad these are at 8 and 71, the
        // viewport's own edges.
        EXPECT_TRUE(f.lit(c - k.half, c - k.half));
        EXPECT_TRUE(f.lit(c + k.half - 1, c + k.half - 1));
        EXPECT_TRUE(f.lit(c - k.half, c + k.half - 1));
        EXPECT_TRUE(f.lit(c + k.half - 1, c - k.half));
        // One pixel past the left edge and one past the top edge stay black.
        EXPECT_FALSE(f.lit(c - k.half - 1, c));
        EXPECT_FALSE(f.lit(c, c + k.half));
    }
}

TEST(Geometry, FullscreenQuadIgnoresAndRestoresTheMatrices) {
    clearAll();
    glMatrixMode(GL_PROJECTION);
    // Non-identity matrices that would move the quad if it used them.
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(50, 0, -3);
    glRotatef(30, 0, 0, 1);
    std::vector<float> projection = matrix(GL_PROJECTION_MATRIX), modelview = matrix(GL_MODELVIEW_MATRIX);
    GLint projDepth = depth(GL_PROJECTION_STACK_DEPTH), viewDepth = depth(GL_MODELVIEW_STACK_DEPTH);
    glMatrixMode(GL_PROJECTION);  // whichever stack is selected, the modelview ends selected

    Geometry::drawUnitQuadFullscreen();

    Frame f = capture();
    int covered = 0;
    // Every pixel of the viewport must be covered: 64 * 64 = 4096.
    for (int y = kBorder; y < kBorder + kSize; ++y)
        for (int x = kBorder; x < kBorder + kSize; ++x)
            covered += f.lit(x, y);
    EXPECT_EQ(kSize * kSize, covered);
    // One pixel outside each edge stays black.
    EXPECT_FALSE(f.lit(kBorder - 1, kBorder + kSize / 2));
    EXPECT_FALSE(f.lit(kBorder + kSize, kBorder + kSize / 2));
    EXPECT_FALSE(f.lit(kBorder + kSize / 2, kBorder - 1));
    EXPECT_FALSE(f.lit(kBorder + kSize / 2, kBorder + kSize));

    EXPECT_EQ(projection, matrix(GL_PROJECTION_MATRIX));
    EXPECT_EQ(modelview, matrix(GL_MODELVIEW_MATRIX));
    EXPECT_EQ(projDepth, depth(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(viewDepth, depth(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_EQ(GL_MODELVIEW, depth(GL_MATRIX_MODE));
}

TEST(Geometry, PushAllLoadsIdentitiesThatPopAllUndoes) {
    clearAll();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glScalef(3, 3, 3);
    std::vector<float> projection = matrix(GL_PROJECTION_MATRIX), modelview = matrix(GL_MODELVIEW_MATRIX);
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLint projDepth = depth(GL_PROJECTION_STACK_DEPTH), viewDepth = depth(GL_MODELVIEW_STACK_DEPTH);

    Geometry::PushAllMatices();
    EXPECT_EQ(identity, matrix(GL_PROJECTION_MATRIX));
    EXPECT_EQ(identity, matrix(GL_MODELVIEW_MATRIX));
    EXPECT_EQ(projDepth + 1, depth(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(viewDepth + 1, depth(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_EQ(GL_MODELVIEW, depth(GL_MATRIX_MODE));

    // This translation is dropped by the pop along with the pushed identities.
    glTranslatef(1, 1, 1);  // the caller's own changes inside are dropped too
    Geometry::PopAllMatrices();
    EXPECT_EQ(projection, matrix(GL_PROJECTION_MATRIX));
    EXPECT_EQ(modelview, matrix(GL_MODELVIEW_MATRIX));
    EXPECT_EQ(GL_MODELVIEW, depth(GL_MATRIX_MODE));
    // The modelview still holds the 3x scale, so it is cleared for later tests.
    glLoadIdentity();
}

TEST(Geometry, CornersCarryTexcoordsAndFaceTheViewer) {
    // A 2×2 texture: red at (0,0), green at (1,0), blue at (0,1), white at (1,1).
    clearAll();
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Each row is 6 bytes, which alignment 4 would pad to 8 and misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Nearest filtering shows each texel as a solid quarter of the viewport.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Replace mode shows the texel colour regardless of the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    // A quad wound clockwise would be culled, leaving every pixel black.
    glCullFace(GL_BACK);
    Geometry::drawUnitQuadFullscreen();
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    Frame f = capture();

    // lo is 10 and hi is 69, two pixels inside the viewport's edges 8 and 71.
    const int lo = kBorder + 2, hi = kBorder + kSize - 3;
    EXPECT_EQ((std::vector<int>{255, 0, 0}), f.at(lo, lo));        // bottom-left
    EXPECT_EQ((std::vector<int>{0, 255, 0}), f.at(hi, lo));        // bottom-right
    EXPECT_EQ((std::vector<int>{0, 0, 255}), f.at(lo, hi));        // top-left
    EXPECT_EQ((std::vector<int>{255, 255, 255}), f.at(hi, hi));    // top-right

    // Restores the GL default environment mode for later tests.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &tex);
}
