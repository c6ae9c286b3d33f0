// Vertex buffers: record layout, client-array state, and what the draw calls put on screen.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "demosys/gpu/VBO.h"
#include "support/GLWindow.h"

namespace {
// Side of the square viewport in pixels. Every pixel probe is a fraction of it.
const int kSize = 64;

// Identity matrices, a kSize square viewport cleared to black, no program.
void resetTarget() {
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed open still lets the
    // calling test run on and fail later.
    ASSERT_TRUE(GLWindow::open());
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
    // A white current colour makes any fixed-function draw with no program light pixels, which
    // lit() detects.
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// RGB at a pixel of the viewport, 0..255.
std::vector<int> pixel(int x, int y) {
    unsigned char px[4] = {};
    // Reads RGBA but returns only RGB, so alpha never affects a comparison.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

bool lit(int x, int y) {
    // Any colour other than pure black counts as drawn.
    return pixel(x, y) != std::vector<int>{0, 0, 0};
}

// Lines on pixel boundaries may land on either neighbour.
bool litNear(int x, int y) {
    // Checks the 3x3 block centred on (x, y) and stops at the first lit pixel.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (lit(x + dx, y + dy))
                return true;
    return false;
}

// Colours fragments with (normal.x, texcoord.s, texcoord.t) as read from the client arrays.
GLuint attributeProgram() {
    // The vertex shader passes gl_Vertex through untouched, so the records' positions are already
    // clip coordinates and the matrices play no part.
    const char* vs =
        "varying vec3 c;\n"
        "void main() { c = vec3(gl_Normal.x, gl_MultiTexCoord0.st); gl_Position = gl_Vertex; }\n";
    const char* fs = "varying vec3 c;\nvoid main() { gl_FragColor = vec4(c, 1.0); }\n";
    GLuint program = glCreateProgram();
    // Each shader is flagged for deletion right after it is attached. GL keeps it alive as long as
    // the program uses it.
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
        glDeleteShader(s);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A link failure is reported, but the program is still returned to the caller.
    EXPECT_TRUE(ok);
    return program;
}

GLint boundArrayBuffer() {
    GLint b = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &b);
    return b;
}

// Two triangles covering x0..x1 over the full height, as 2D positions.
std::vector<float> band(float x0, float x1) {
    // Two triangles: (x0,-1), (x1,-1), (x1,1) and (x0,-1), (x1,1), (x0,1).
    return {x0, -1, x1, -1, x1, 1, x0, -1, x1, 1, x0, 1};
}
}  // namespace

TEST(VBO, StrideAndPointerOffsetsFollowThePresentStreams) {
    resetTarget();
    // Fields: floats per vertex for position, normal and texcoord, then the expected stride in
    // bytes and each stream's byte offset, with -1 meaning absent. For example, 3/3/2 is 8 floats
    // = 32 bytes, with the normal at 12 and the texcoord at 24.
    struct Case { int p, n, t, stride, normalOffset, texOffset; } cases[] = {
        {3, 0, 2, 20, -1, 12}, {3, 3, 2, 32, 12, 24}, {3, 3, 0, 24, 12, -1}, {3, 0, 0, 12, -1, -1}, {2, 0, 2, 16, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << "/" << c.n << "/" << c.t);
        // Three zero records, sized to match the case's layout.
        std::vector<float> data(3 * (c.p + c.n + c.t), 0.0f);
        VBO vbo;
        vbo.setVertexBuffer(3, c.p, c.n, c.t, data.data());
        EXPECT_EQ(c.stride, vbo.getStride());
        EXPECT_EQ(0, boundArrayBuffer());  // upload unbinds

        vbo.bindBuffers();
        GLint buffer = boundArrayBuffer(), size = 0, stride = 0;
        EXPECT_NE(0, buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // The buffer holds exactly three records: 3 * stride bytes.
        EXPECT_EQ(3 * c.stride, size);
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
        EXPECT_EQ(c.stride, stride);
        struct Stream { GLenum array, pointer, stride; int offset; } streams[] = {
            {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, GL_NORMAL_ARRAY_STRIDE, c.normalOffset},
            {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_STRIDE, c.texOffset},
        };
        for (const Stream& s : streams) {
            // A stream's client array is enabled exactly when the case has that stream.
            EXPECT_EQ(s.offset >= 0, bool(glIsEnabled(s.array)));
            if (s.offset < 0)
                continue;
            void* pointer = nullptr;
            glGetPointerv(s.pointer, &pointer);
            glGetIntegerv(s.stride, &stride);
            // With an array buffer bound, the pointer GL stores is a byte offset into the buffer,
            // so it is compared as an integer.
            EXPECT_EQ(std::size_t(s.offset), reinterpret_cast<std::size_t>(pointer));
            EXPECT_EQ(c.stride, stride);
        }

        // releaseBuffers must disable all three client arrays and unbind the array buffer.
        vbo.releaseBuffers();
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_EQ(0, boundArrayBuffer());
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(VBO, InterleavedNormalsAndTexcoordsReachTheShader) {
    resetTarget();
    // Left half: normal (1,0,0), texcoord (0,1). Right half: normal (0,0,1), texcoord (1,0).
    std::vector<float> records;
    auto add = [&](const std::vector<float>& xy, std::vector<float> attrs) {
        for (std::size_t i = 0; i < xy.size(); i += 2) {
            records.insert(records.end(), {xy[i], xy[i + 1], 0.0f});
            records.insert(records.end(), attrs.begin(), attrs.end());
        }
    };
    add(band(-1, 0), {1, 0, 0, 0, 1});
    add(band(0, 1), {0, 0, 1, 1, 0});
    VBO vbo;
    // 12 vertices: two bands of six.
    vbo.setVertexBuffer(12, 3, 3, 2, records.data());
    GLuint program = attributeProgram();
    glUseProgram(program);
    vbo.draw();
    glUseProgram(0);
    glDeleteProgram(program);

    // The colour is (normal.x, s, t): the left half gives (1, 0, 1), which reads 255, 0, 255, and
    // the right half gives (0, 1, 0).
    EXPECT_EQ((std::vector<int>{255, 0, 255}), pixel(kSize / 4, kSize / 2));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), pixel(3 * kSize / 4, kSize / 2));
}

TEST(VBO, DrawsVertexCountOrThreeIndicesPerTriangle) {
    // A full-viewport square: four corners, two indexed triangles (lower-right, upper-left).
    float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    // Triangle 0,1,2 covers the lower-right half and triangle 0,2,3 the upper-left half.
    unsigned indices[] = {0, 1, 2, 0, 2, 3};
    // Fields: the vertex count, the triangles in an element buffer (0 means none), and which
    // halves should be lit.
    struct Case { int vertices, triangles; bool lowerRight, upperLeft; } cases[] = {
        {3, 0, true, false},  // the first three corners as one triangle
        {4, 1, true, false},
        {4, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.triangles << " triangles");
        resetTarget();
        VBO vbo;
        vbo.setVertexBuffer(c.vertices, 2, 0, 0, corners);
        // With an element buffer, draw uses 3 indices per triangle. With 4 vertices and 1
        // triangle, only indices 0, 1, 2 are drawn.
        if (c.triangles > 0)
            vbo.setElementBuffer(c.triangles, indices);
        vbo.draw();
        // The probes sit 4 px in from the bottom-right and top-left corners, inside the
        // lower-right and upper-left triangles.
        EXPECT_EQ(c.lowerRight, lit(kSize - 4, 4));
        EXPECT_EQ(c.upperLeft, lit(4, kSize - 4));
        GLint element = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
        // No element buffer may stay bound after a draw.
        EXPECT_EQ(0, element);
    }
}

TEST(VBO, DrawInstancedRepeatsTheMeshUnderOneBind) {
    resetTarget();
    std::vector<float> left = band(-1, -0.5f);
    VBO vbo;
    vbo.setVertexBuffer(6, 2, 0, 0, left.data());
    // The buffers are bound once, and drawInstanced is then called twice with no rebind between
    // the calls.
    vbo.bindBuffers();
    for (float dx : {0.0f, 1.0f}) {
        glPushMatrix();
        // Moving by 1 in clip units is half the viewport, so the band at -1..-0.5 lands at 0..0.5.
        glTranslatef(dx, 0, 0);
        vbo.drawInstanced();
        glPopMatrix();
    }
    vbo.releaseBuffers();
    // The probes are x = 8 in the first copy (pixels 0-15), 24 in the gap, 40 in the second copy
    // (32-47), and 56, which stays empty.
    EXPECT_TRUE(lit(kSize / 8, kSize / 2));          // first copy
    EXPECT_FALSE(lit(3 * kSize / 8, kSize / 2));     // gap
    EXPECT_TRUE(lit(5 * kSize / 8, kSize / 2));      // second copy
    EXPECT_FALSE(lit(7 * kSize / 8, kSize / 2));
}

TEST(VBO, WireframeOfAnArrayIsOneClosedLoop) {
    resetTarget();
    // The closing edge runs back along the diagonal from (0.5,0.5) to (-0.5,-0.5).
    float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    VBO vbo;
    vbo.setVertexBuffer(3, 2, 0, 0, corners);
    vbo.drawWireframe();
    // The centre (0, 0) lies only on the edge back to the first vertex, so a strip that does not
    // close leaves it dark.
    EXPECT_TRUE(litNear(kSize / 2, kSize / 2));        // closing diagonal
    // y = -0.5 maps to pixel row kSize/4 = 16.
    EXPECT_TRUE(litNear(kSize / 2, kSize / 4));        // bottom edge (y = -0.5)
    // Pixel (40, 24) is clip point (0.25, -0.25), which lies inside the triangle.
    EXPECT_FALSE(lit(5 * kSize / 8, 3 * kSize / 8));  // inside the triangle: not filled
}

TEST(VBO, BuffersAreReusedOnReuploadAndDeletedWithTheMesh) {
    resetTarget();
    float a[] = {0, 0, 1, 0, 1, 1};
    GLint name = 0;
    {
        VBO vbo;
        vbo.setVertexBuffer(3, 2, 0, 0, a);
        vbo.bindBuffers();
        name = boundArrayBuffer();
        vbo.releaseBuffers();
        // Uploading again into the same VBO must reuse the buffer name it already has.
        vbo.setVertexBuffer(3, 2, 0, 0, a);
        vbo.bindBuffers();
        EXPECT_EQ(name, boundArrayBuffer());
        vbo.releaseBuffers();
        EXPECT_TRUE(glIsBuffer(name));
    }
    // After destruction the name is no longer a buffer object.
    EXPECT_FALSE(glIsBuffer(name));
}

TEST(VBO, ValidateBufferAnswersWhetherTheBufferHoldsData) {
    resetTarget();
    VBO vbo;
    // Three buffers: one with data, one of zero size, and one only bound so the test can see the
    // binding survive.
    GLuint full = 0, empty = 0, other = 0;
    glGenBuffers(1, &full);
    glGenBuffers(1, &empty);
    glGenBuffers(1, &other);
    float data[4] = {};
    glBindBuffer(GL_ARRAY_BUFFER, full);
    glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, empty);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, other);

    EXPECT_TRUE(vbo.validateBuffer(GL_ARRAY_BUFFER, full));
    EXPECT_FALSE(vbo.validateBuffer(GL_ARRAY_BUFFER, empty));
    // Name 0 and a name never generated both count as holding no data.
    EXPECT_FALSE(vbo.validateBuffer(GL_ARRAY_BUFFER, 0));
    EXPECT_FALSE(vbo.validateBuffer(GL_ARRAY_BUFFER, 987654));
    EXPECT_EQ(GLint(other), boundArrayBuffer());  // the caller's binding survives

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint names[] = {full, empty, other};
    glDeleteBuffers(3, names);
}
