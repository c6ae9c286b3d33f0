// Shaders on llvmpipe: uniform discovery from the sources, setters by name, texture units,
// compile and link failures.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/math/Matrix.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "krvutils/KRVIO.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"

namespace {

// shared is declared in both stages, so discovery sees it twice.
const char* kVertex =
    "uniform float shared;\n"
    "uniform mat4 transform;\n"
    "void main() {\n"
    "    gl_Position = transform * gl_Vertex;\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0 * shared;\n"
    "}\n";

// Besides the uniforms in use: one the compiler drops, an array, a tab-indented declaration and
// two declarations on one line.
const char* kFragment =
    "uniform float shared;\n"
    "uniform vec4 color;\n"
    "uniform float unusedThing;\n"
    "uniform float arr[4];\n"
    "\tuniform float tabbed;\n"
    "uniform float a; uniform float b;\n"
    "uniform sampler2D tex;\n"
    "void main() {\n"
    "    float extra = arr[1] + a + b + tabbed;\n"
    "    gl_FragColor = color * texture2D(tex, gl_TexCoord[0].st) * shared + vec4(extra);\n"
    "}\n";

void fullQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

std::vector<int> pixel(int x, int y) {
    unsigned char px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

GLint boundOnUnit(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    // Returns to unit 0 so the probe leaves the active-unit state alone, since tests check that
    // state.
    glActiveTexture(GL_TEXTURE0);
    return id;
}

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open());
        // A 640x360 viewport puts its centre at (320, 180).
        glViewport(0, 0, 640, 360);
        KRVDemosys::system_error = false;
    }
    void TearDown() override { EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()); }

    // A linked shader with its uniforms discovered.
    static Shader* build(const std::string& vertex, const std::string& fragment) {
        Shader* s = new Shader();
        // EXPECT rather than ASSERT, so the message can carry the shader log and the pointer is
        // still returned.
        EXPECT_TRUE(s->setVertexSource(vertex)) << s->getErrorMessage();
        EXPECT_TRUE(s->setFragmentSource(fragment)) << s->getErrorMessage();
        EXPECT_TRUE(s->link()) << s->getErrorMessage();
        // Must run before the location and array-size queries, which read the table it fills.
        s->precalculateUniformLocations();
        return s;
    }
};

TEST_F(ShaderTest, DiscoversUniformsDeclaredInTheSources) {
    Shader* s = build(kVertex, kFragment);
    std::set<std::string> names;
    for (const auto& entry : s->getUniformLocations())
        names.insert(entry.first);
    // "shared" is declared twice but recorded once; the tab-indented declaration and the second
    // one on a line are not seen; the array goes by its name, at its first element.
    EXPECT_EQ((std::set<std::string>{"a", "arr", "color", "shared", "tex", "transform", "unusedThing"}),
              names);
    for (const char* used : {"shared", "color", "tex", "transform", "a", "arr"})
        EXPECT_GE(s->getUniformLocations().at(used), 0) << used;
    // Found in the source but dropped by the compiler, so its location is -1.
    EXPECT_EQ(-1, s->getUniformLocations().at("unusedThing"));
    EXPECT_GE(s->getUniformArraySize("arr"), 2);  // the compiler may drop the unread tail
    EXPECT_EQ(1, s->getUniformArraySize("color"));
    // A dropped uniform reports size 0, while a plain uniform reports 1.
    EXPECT_EQ(0, s->getUniformArraySize("unusedThing"));
    // The table holds 8 units, so unit 8 is past its end, as the death test shows.
    EXPECT_EQ(8, s->getTextureUnitCount());
    delete s;
}

TEST_F(ShaderTest, UnknownAndDroppedUniformsAreReportedByTheRightSetters) {
    Shader* s = build(kVertex, kFragment);
    s->use();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string output;
        // Only the 1f and 1i setters raise the error flag; the lookup and vector setters only
        // print.
        bool raisesError;
    } cases[] = {
        {"known name, dropped by the compiler", [&] { EXPECT_EQ(-1, s->GetUniformLocation("unusedThing")); }, "", false},
        {"name no source declares", [&] { EXPECT_EQ(-1, s->GetUniformLocation("nope")); },
         "ERROR : Uniform 'nope' not found. \n", false},
        {"vector setter on a dropped uniform", [&] { s->setUniform2f("unusedThing", 1, 2); }, "", false},
        {"vector setter on an unknown name", [&] { s->setUniform3fv("nope", Vector<float, 3>(1, 2, 3)); },
         "ERROR : Uniform 'nope' not found. \n", false},
        {"float setter on a dropped uniform", [&] { s->setUniform1f("unusedThing", 1); },
         "Error: Uniform variable 'unusedThing' not found!\n", true},
        {"int setter on an unknown name", [&] { s->setUniform1i("nope", 1); },
         "ERROR : Uniform 'nope' not found. \nError: Uniform variable 'nope' not found!\n", true},
        {"float setter on a used uniform", [&] { s->setUniform1f("shared", 1); }, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is cleared before each case, so one case's error cannot carry into the next.
        KRVDemosys::system_error = false;
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(c.output, testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.raisesError, KRVDemosys::system_error);
    }
    s->release();
    delete s;
}

TEST_F(ShaderTest, SettersAndTextureUnitDrive) {
    Shader* s = build(kVertex, kFragment);
    unsigned char white[] = {255, 255, 255, 255};
    Texture tex(1, 1, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);
    // Halves x and y, so the quad covers the middle half of the viewport.
    Matrix<float, 4, 4, 16> half = Matrix<float, 4, 4, 16>::scaling(Vector<float, 3>(0.5f, 0.5f, 1.0f));

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s->use();
    s->setUniform1f("shared", 1.0f);
    // With a white texture, shared = 1 and the unset uniforms in extra at 0, the output is this
    // magenta.
    s->setUniform4fv("color", Vector<float, 4>(1.0f, 0.0f, 1.0f, 1.0f));
    s->setUniform4x4m("transform", half.data());
    // Binds tex on unit 1 and leaves unit 0 active, as the next checks confirm.
    s->setTextureUnit1("tex", &tex);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);
    EXPECT_EQ(GLint(tex.getID()), boundOnUnit(1));
    fullQuad();
    s->release();

    EXPECT_EQ((std::vector<int>{255, 0, 255}), pixel(320, 180));
    // The half-size quad spans x 160–480 and y 90–270.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pixel(20, 20));  // outside the half-size quad
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);
    // release both unbinds the program and clears unit 1.
    EXPECT_EQ(0, boundOnUnit(1));
    delete s;
}

// use() empties the table: a texture bound through the shader in one frame is not unbound again
// by a later frame's release(), whatever now occupies that unit.
TEST_F(ShaderTest, ReleaseUnbindsOnlyWhatThisUseBound) {
    Shader* s = build(kVertex, kFragment);
    unsigned char white[] = {255, 255, 255, 255};
    Texture first(1, 1, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);
    Texture second(1, 1, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);

    s->use();
    s->setTextureUnit(2, "tex", &first);
    // release unbinds the texture this use placed on unit 2.
    s->release();
    EXPECT_EQ(0, boundOnUnit(2));

    glActiveTexture(GL_TEXTURE2);
    // Bound directly through GL, not through the shader.
    glBindTexture(GL_TEXTURE_2D, second.getID());
    glActiveTexture(GL_TEXTURE0);
    s->use();
    // use emptied the shader's unit table, so this release leaves unit 2 alone.
    s->release();
    EXPECT_EQ(GLint(second.getID()), boundOnUnit(2));

    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    delete s;
}

TEST_F(ShaderTest, CompileAndLinkFailuresKeepTheLog) {
    Shader broken;
    // The fragment source fails to compile, so the call returns false and keeps the log.
    EXPECT_FALSE(broken.setFragmentSource("void main() { this is not glsl }\n"));
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.getErrorMessage().empty());

    Shader unlinked;
    EXPECT_TRUE(unlinked.setVertexSource("uniform float x;\n"));  // compiles, but has no main
    EXPECT_TRUE(unlinked.setFragmentSource("void main() { gl_FragColor = vec4(1.0); }\n"));
    EXPECT_TRUE(unlinked.isValid());
    // The vertex stage has no main, so linking fails even though both stages compiled.
    EXPECT_FALSE(unlinked.link());
    EXPECT_FALSE(unlinked.isValid());
    EXPECT_FALSE(unlinked.getErrorMessage().empty());
    EXPECT_NE(0u, unlinked.getProgramHandle());  // kept for inspection
}

TEST_F(ShaderTest, RebuildingReplacesTheGLObjects) {
    Shader* s = build(kVertex, kFragment);
    const unsigned int oldProgram = s->getProgramHandle();
    // The comparison stops after "vref=", so the vertex handle that follows is left unchecked.
    const std::string before = s->toString();
    EXPECT_EQ("Shader(vshader size = " + std::to_string(std::string(kVertex).size()) +
                  ", fragshader size = " + std::to_string(std::string(kFragment).size()) +
                  ", pref=" + std::to_string(oldProgram) + ", vref=",
              before.substr(0, before.find("vref=") + 5));

    ASSERT_TRUE(s->setVertexSource(kVertex));
    ASSERT_TRUE(s->setFragmentSource(kFragment));
    ASSERT_TRUE(s->link());
    // Rebuilding deleted the old program object.
    EXPECT_FALSE(glIsProgram(oldProgram));  // not leaked
    // The new program needs its locations discovered again.
    s->precalculateUniformLocations();
    EXPECT_GE(s->GetUniformLocation("color"), 0);
    delete s;
}

// Defines go ahead of every line of both stages, in list order; includes nest (resolved against
// the shader folder) and the result compiles and draws.
TEST_F(ShaderTest, AssembledWithDefinesAndNestedIncludesDraws) {
    TempDir dir;
    dir.write("shaders/tint.vert", "#include transform.glsl\nvoid main() { gl_Position = place(gl_Vertex); }\n");
    dir.write("shaders/transform.glsl", "#include scale.glsl\nvec4 place(vec4 v) { return vec4(v.xy * SCALE, v.zw); }\n");
    // The vertex stage includes transform.glsl, which includes this file, so includes nest two
    // deep.
    dir.write("shaders/scale.glsl", "#define SCALE 0.5\n");
    dir.write("shaders/tint.frag", "#include colour.glsl\nvoid main() { gl_FragColor = tint(); }\n");
    // The shader draws red only when both RED and BRIGHT are defined; otherwise it draws blue.
    dir.write("shaders/colour.glsl",
              "#if defined(RED) && defined(BRIGHT)\nvec4 tint() { return vec4(1.0, 0.0, 0.0, 1.0); }\n"
              "#else\nvec4 tint() { return vec4(0.0, 0.0, 1.0, 1.0); }\n#endif\n");
    const std::string savedPath = KRVIO::ShaderPath;
    KRVIO::ShaderPath = dir.path() + "/shaders/";
    KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    KRVDemosys::miscResources.clear();

    Shader s;
    ResourceLoader loader;
    const bool loaded = loader.loadShader(&s, {"tinted", "tint", {"RED", "BRIGHT"}});
    // Restored before the ASSERT, so a failed load cannot leave the global path pointing into the
    // deleted temporary folder.
    KRVIO::ShaderPath = savedPath;
    ASSERT_TRUE(loaded) << loader.getErrorMessage();
    // The defines come first, in list order, followed straight away by the text of the deepest
    // include.
    EXPECT_EQ(0u, s.getVertexSource().find("#define RED\n#define BRIGHT\n#define SCALE 0.5\n"));
    EXPECT_EQ(0u, s.getFragmentSource().find("#define RED\n#define BRIGHT\n#if defined(RED)"));
    EXPECT_EQ(std::string::npos, s.getVertexSource().find("#include"));
    // Three entries, as many as there are included files.
    EXPECT_EQ(3u, KRVDemosys::miscResources.size());
    KRVDemosys::miscResources.clear();

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.use();
    fullQuad();
    s.release();
    // Red shows both defines reached the fragment stage; SCALE 0.5 halves the quad, which leaves
    // (20, 20) black.
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(320, 180));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pixel(20, 20));
}

TEST_F(ShaderTest, TextureUnitBeyondTheTableOrANullTextureStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // llvmpipe runs threads: re-execute, not fork
    Shader s;
    // A texture that is never uploaded, used only as a non-null argument.
    Texture t("none", 0);
    // Unit 8 equals the table size of 8, so the assertion fires; the pattern matches its text and
    // the source path.
    EXPECT_DEATH(s.setTextureUnit(8, "tex", &t), "unit < textureUnits.size\\(\\).*demosys/Shader");
    EXPECT_DEATH(s.setTextureUnit1("tex", nullptr), "t != nullptr.*demosys/Shader");
}

}  // namespace
