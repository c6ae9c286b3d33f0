// Each geometry binding sets the uniforms of its shader from the material and its own fields;
// read back from the linked programs of the production's shader sources.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Texture.h"
#include "demosys/render/ShaderGeoColor.h"
#include "demosys/render/ShaderGeoTexture.h"
#include "demosys/scene/KRVMaterial.h"
#include "production/bindings/ShaderGeoScene2Floor.h"
#include "production/bindings/ShaderGeoVolumenter1.h"
#include "production/bindings/ShaderGeoVolumenter2.h"
#include "production/bindings/ShaderSaftblander.h"
#include "support/GLWindow.h"
#include "tools/sceneview/DeferredRig.h"

namespace {

// Fixture shared by every test in the suite: one window, a deferredrig::Rig built from the source
// tree's shader folder, and two 2x2 white textures. All of them are built once and released in
// reverse order of creation.
class BindingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a window the rig stays null, and every test stops in SetUp with the Xvfb hint
        // instead of crashing.
        if (!GLWindow::open(640, 360))
            return;
        rig = std::make_unique<deferredrig::Rig>(640, 360, KRV_SOURCE_DIR "/resources/shaders/");
        // Four RGBA pixels of opaque white, sixteen bytes.
        unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        picture = std::make_unique<Texture>(2, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);
        bumps = std::make_unique<Texture>(2, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);
    }
    static void TearDownTestSuite() {
        bumps.reset();
        picture.reset();
        rig.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(rig) << "no GL window (run under Xvfb)";
        ASSERT_TRUE(rig->ok()) << rig->error();
    }

    // The values of a float, vec2, vec3 or vec4 uniform (n components) of the current program.
    static std::vector<float> floats(const char* name, int n) {
        // Reads from whatever program is current, so it only works between a binding's use and
        // release. v has room for a vec4 and n picks how many components come back; a name the
        // program lacks gets location -1, the query fails and the zeros remain.
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        GLfloat v[4] = {0, 0, 0, 0};
        glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name), v);
        return std::vector<float>(v, v + n);
    }
    static int sampler(const char* name) {
        // Starts at -1, so an unset or missing sampler can be told apart from unit 0.
        GLint program = 0, v = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetUniformiv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name), &v);
        return v;
    }

    static inline std::unique_ptr<deferredrig::Rig> rig;
    static inline std::unique_ptr<Texture> picture, bumps;
};

TEST_F(BindingTest, EachBindingSetsItsUniforms) {
    KRVMaterial material;
    material.setId(7);
    material.setDiffuse(0.25f, 0.5f, 0.75f);
    material.color = Vector<float, 3>(0.1f, 0.2f, 0.3f);
    material.setDiffuseTexture(picture.get());

    // Each binding wraps one named shader from the rig; its fields feed the uniforms checked
    // below.
    auto floor = std::make_unique<ShaderGeoScene2Floor>(rig->shader("geometry_scene2floor"));
    auto boxes = std::make_unique<ShaderSaftblander>(rig->shader("geometry_texture_scroll"));
    boxes->uvScroll[0] = -0.25f;
    auto dots = std::make_unique<ShaderGeoVolumenter1>(rig->shader("volumeter1"));
    dots->texture = picture.get();
    dots->frequencyTexture = bumps.get();
    // Unequal repeat values show that the two components land in their own slots.
    dots->repeat[0] = 8;
    dots->repeat[1] = 16;
    dots->backgroundColor[2] = 0.5f;
    auto bars = std::make_unique<ShaderGeoVolumenter2>(rig->shader("volumeter2"));
    bars->valuesTexture = picture.get();
    bars->scale[0] = 64;
    bars->scale[1] = 16;
    bars->foregroundColor[0] = 1;
    bars->backgroundColor[3] = 1;

    struct Case {
        const char* what;
        ShaderInstance* binding;
        std::function<void()> check;
    };
    ShaderGeoColor colour(rig->shader("geometry_color"));
    ShaderGeoTexture textured(rig->shader("geometry_texture"));
    const std::vector<float> diffuse = {0.25f, 0.5f, 0.75f};
    Case cases[] = {
        {"colour: the diffuse colour", &colour, [&] { EXPECT_EQ(diffuse, floats("color", 3)); }},
        {"texture: the plain colour, not the diffuse one", &textured,
         [&] {
             EXPECT_EQ(std::vector<float>({0.1f, 0.2f, 0.3f}), floats("color", 3));
             EXPECT_EQ(0, sampler("texture"));
         }},
        {"floor: the screen's planes and a radius of 10", floor.get(),
         [&] {
             EXPECT_EQ(std::vector<float>({1, 200}), floats("NearFar", 2));
             EXPECT_EQ(std::vector<float>({10}), floats("radius", 1));
             EXPECT_EQ(diffuse, floats("color", 3));
         }},
        {"scrolling texture", boxes.get(), [&] { EXPECT_EQ(std::vector<float>({-0.25f, 0}), floats("UVScroll", 2)); }},
        {"dot display", dots.get(),
         [&] {
             // Only blue was set, to 0.5, which shows that unset components of the colour stay 0.
             EXPECT_EQ(std::vector<float>({0, 0, 0.5f, 0}), floats("background_color", 4));
             EXPECT_EQ(std::vector<float>({8, 16}), floats("repeat", 2));
             EXPECT_EQ(0, sampler("texture"));
             EXPECT_EQ(1, sampler("frequency"));
         }},
        {"bar display", bars.get(),
         [&] {
             EXPECT_EQ(std::vector<float>({1, 0, 0, 0}), floats("foreground_color", 4));
             EXPECT_EQ(std::vector<float>({0, 0, 0, 1}), floats("background_color", 4));
             EXPECT_EQ(std::vector<float>({64, 16}), floats("scale", 2));
             EXPECT_EQ(0, sampler("values"));
         }},
    };
    // Each case is bound with the same material, whose id 7 must reach MaterialIndex in every
    // program, and is checked while its program is current.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stdout is captured across use and release, where a missing uniform would show up as
        // printed text.
        testing::internal::CaptureStdout();
        c.binding->use(&material);
        EXPECT_EQ(std::vector<float>({7}), floats("MaterialIndex", 1));
        c.check();
        c.binding->release();
        EXPECT_EQ("", testing::internal::GetCapturedStdout());  // every uniform exists
    }
}

TEST_F(BindingTest, TexturedBindingWithoutADiffuseTextureDrawsItsPlainColour) {
    // A black picture left on unit 0 by whatever drew before.
    unsigned char black[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    Texture leftOver(2, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, black);
    KRVMaterial material;
    material.color = Vector<float, 3>(0.2f, 0.6f, 1.0f);
    for (const char* name : {"geometry_texture", "geometry_normalmap"}) {
        SCOPED_TRACE(name);
        ShaderGeoTexture binding(rig->shader(name));
        // Draws to the default framebuffer over the whole 640x360 window, with depth test and
        // culling off, so the quad alone decides the pixel.
        FBO::bind(nullptr);
        glViewport(0, 0, 640, 360);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // If the binding sampled this texture, the centre pixel would come out black.
        leftOver.bind();
        binding.use(&material);
        Geometry::drawUnitQuadFullscreen();
        binding.release();
        unsigned char px[4];
        // Reads the centre pixel; the material colour 0.2, 0.6, 1.0 times 255 gives 51, 153 and
        // 255, and two steps allow for rounding.
        glReadPixels(320, 180, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_NEAR(51, px[0], 2);
        EXPECT_NEAR(153, px[1], 2);
        EXPECT_NEAR(255, px[2], 2);
    }
    // Restores the depth test and culling turned off above, for the tests that follow.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

TEST_F(BindingTest, NormalMapIsBoundOnlyWhenTheMaterialHasOne) {
    KRVMaterial material;
    material.setDiffuseTexture(picture.get());
    Shader* shader = rig->shader("geometry_normalmap");
    ShaderGeoTexture binding(shader);
    // A marker value that only a binding of "NormalMap" would overwrite.
    shader->use();
    // Setting a uniform needs its program current, hence the use and release around it.
    glUniform1i(glGetUniformLocation(shader->getProgramHandle(), "NormalMap"), 5);
    shader->release();

    binding.use(&material);
    // The material has no normal texture, so the marker 5 is left in place.
    EXPECT_EQ(5, sampler("NormalMap"));
    binding.release();

    material.setNormalTexture(bumps.get());
    binding.use(&material);
    // Once the material has a normal texture, the binding points NormalMap at unit 1.
    EXPECT_EQ(1, sampler("NormalMap"));
    binding.release();
}

}  // namespace
