// The deferred renderer on a small scene written with scenekit and read by the scene loader: a
// 40 x 40 floor seen from straight above, lit by one light at a time. Light reaching the floor is
// read back from the light buffer; whole frames are written to build/artefacts/deferred_*.png.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "demosys/gpu/FBOCube.h"
#include "demosys/gpu/VBO.h"
#include "demosys/gpu/Texture.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"
#include "tools/scenekit/SceneWriter.h"
#include "tools/sceneview/DeferredRig.h"

namespace {

using V3 = Vector<float, 3>;
using Mat = Matrix<float, 4, 4, 16>;

const int kW = 640, kH = 360;

// The floor (white, grey highlight) and a red ball on it, one light of each kind, all switched
// off; each test switches on the one it looks at.
std::unique_ptr<KRVScene> writeAndLoad(const TempDir& dir) {
    scenekit::SceneWriter w;
    auto& floorMaterial = w.material("Floor").colour(1, 1, 1).specular(0.5f, 0.5f, 0.5f).shininess(30);
    auto& ballMaterial = w.material("Ball").colour(1, 0.2f, 0.2f).specular(1, 1, 1).shininess(80);
    w.object("Floor", w.mesh("Floor", scenekit::plane(40, 40, 1, 1, 8, 8)), floorMaterial);
    w.object("Ball", w.mesh("Ball", scenekit::sphere(1.5f)), ballMaterial).at(-12, 1.5f, -6);
    w.pointLight("Point", {1, 0.9f, 0.7f}, 8).at(0, 2, 0);
    w.coneLight("Cone", {0.6f, 0.8f, 1}, 20, 60).at(0, 8, 0);
    w.directionalLight("Sun", {0.5f, 0.5f, 0.5f});
    // Two more from the side, warm and cold, for the batches of directional lights.
    w.directionalLight("SunWarm", {0.6f, 0.4f, 0.1f}).matrix(Mat::rotationX(0.9f));
    w.directionalLight("SunCold", {0.1f, 0.3f, 0.7f}).matrix(Mat::rotationZ(-0.6f));
    w.pointLight("Zero", {1, 1, 1}, 0).at(5, 2, 5);
    std::string error;
    const std::string path = dir.path() + "/lightbox.vbo";
    if (!w.save(path, &error))
        return nullptr;
    KRVSceneLoader loader(path);
    std::unique_ptr<KRVScene> scene(loader.loadScene());
    if (scene)
        for (auto& l : scene->getLightMap())
            l.second->setActive(false);
    return scene;
}

class DeferredTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!GLWindow::open(kW, kH))
            return;
        rig = std::make_unique<deferredrig::Rig>(kW, kH, KRV_SOURCE_DIR "/resources/shaders/");
        dir = std::make_unique<TempDir>();
        scene = writeAndLoad(*dir);
        if (scene)
            rig->wire(scene.get());
        mkdir(KRV_BINARY_DIR "/artefacts", 0755);
    }
    static void TearDownTestSuite() {
        scene.reset();
        rig.reset();
        dir.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(rig) << "no GL window (run under Xvfb)";
        ASSERT_TRUE(rig->ok()) << rig->error();
        ASSERT_TRUE(scene) << "test scene did not load";
        for (auto& l : scene->getLightMap())
            l.second->setActive(false);
    }

    static KRVLight* light(const char* name) { return scene->getLightByName(name); }

    // Straight down onto the floor from 30 units up, +X to the right and -Z up the picture.
    static Mat view() { return Mat::lookAt(V3(0, 30, 0.001f), V3(0, 0, 0), V3(0, 0, 1)); }

    // The window pixel of a floor point.
    static void pixelOf(V3 p, int& x, int& y) {
        const Mat pv = KRVDemosys::screenMetrics->getProjectionMatrix() * view();
        const float* m = pv.data();
        const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        x = static_cast<int>((cx / cw * 0.5f + 0.5f) * kW);
        y = static_cast<int>((cy / cw * 0.5f + 0.5f) * kH);
    }

    // The frame into the window; `name` also writes it as an artefact.
    static void render(const char* name = nullptr) {
        rig->frame(scene.get(), view(), nullptr);
        if (name)
            fxrig::saveWindowPNG(std::string(KRV_BINARY_DIR "/artefacts/deferred_") + name + ".png", kW, kH);
    }

    // RGBA of the light buffer at the floor point.
    static std::array<int, 4> lightAt(V3 p) {
        int x, y;
        pixelOf(p, x, y);
        FBO::bind(rig->getLightBuffer());
        unsigned char px[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        FBO::bind(nullptr);
        return {px[0], px[1], px[2], px[3]};
    }
    static int brightness(V3 p) {
        auto c = lightAt(p);
        return std::max(c[0], std::max(c[1], c[2]));
    }

    static int uniformInt(Shader* s, const char* name) {
        GLint v = -1;
        glGetUniformiv(s->getProgramHandle(), glGetUniformLocation(s->getProgramHandle(), name), &v);
        return v;
    }
    static float uniformFloat(Shader* s, const char* name) {
        GLfloat v = -1;
        glGetUniformfv(s->getProgramHandle(), glGetUniformLocation(s->getProgramHandle(), name), &v);
        return v;
    }

    static inline std::unique_ptr<deferredrig::Rig> rig;
    static inline std::unique_ptr<TempDir> dir;
    static inline std::unique_ptr<KRVScene> scene;
};

TEST_F(DeferredTest, MaterialRowsHoldGlowLightSpecularAndShininess) {
    struct Case {
        const char* what;
        float glow, light, shininess;
        int glowByte, lightByte, shininessByte;
    } cases[] = {
        {"defaults", 0.0f, 1.0f, 10.0f, 0, 255, 10},
        {"shininess below 1 is raised to 1", 0.0f, 1.0f, 0.4f, 0, 255, 1},
        {"shininess above 255 is capped", 0.0f, 1.0f, 300.0f, 0, 255, 255},
        {"glow 0.999 truncates", 0.999f, 1.0f, 10.0f, 254, 255, 10},
        {"glow 1", 1.0f, 0.0f, 10.0f, 255, 0, 10},
        {"levels below 0 and past 1 stay in the byte", -0.08f, 1.5f, 10.0f, 0, 255, 10},
    };
    KRVScene own;
    auto* m = new KRVMaterial();
    m->setId(42);
    m->setSpecular(0.5f, 1.0f, 0.0f);
    own.addMaterial("m", m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->glowAmount = c.glow;
        m->lightAmount = c.light;
        m->setShininess(c.shininess);
        rig->deferred().UpdateMaterialTexture(&own);
        const unsigned char* row = rig->deferred().getMaterialRow(42);
        const int expected[16] = {c.glowByte, c.lightByte, 255, 255, 127, 255, 0, 255,
                                  c.shininessByte, c.shininessByte, c.shininessByte, c.shininessByte, 0, 0, 0, 0};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(expected[i], row[i]) << "byte " << i;
    }
    // What the shaders read is what was written: row 42 of the uploaded table.
    unsigned char table[4 * 256 * 4];
    Texture::UploadScope scope(GL_TEXTURE_2D, rig->deferred().GetMaterialTexture()->getID());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, table);
    EXPECT_EQ(0, std::memcmp(table + 16 * 42, rig->deferred().getMaterialRow(42), 16));
    // Rows the scene does not use keep their bytes.
    EXPECT_EQ(0, rig->deferred().getMaterialRow(43)[2]);
}

TEST_F(DeferredTest, ObjectsWithoutAMaterialAndTheirRunShowTheDefaultMaterial) {
    // Two boxes of one mesh, so one draw run: the first has no material, the second its own.
    scenekit::SceneWriter w;
    const scenekit::MeshRef box = w.mesh("Box", scenekit::box(4, 2, 4));
    w.object("Bare", box).at(-6, 1, 0);
    w.object("Follower", box, w.material("Blue").colour(0, 0, 1)).at(6, 1, 0);
    w.directionalLight("Sun", {1, 1, 1});
    const std::string path = dir->path() + "/bare.vbo";
    ASSERT_TRUE(w.save(path));
    KRVSceneLoader loader(path);
    std::unique_ptr<KRVScene> boxes(loader.loadScene());
    ASSERT_TRUE(boxes) << loader.getErrorMessage();
    rig->wire(boxes.get());
    ASSERT_EQ(boxes->getObjectByName("Bare")->getShaderInstance(), boxes->getObjectByName("Follower")->getShaderInstance());
    rig->frame(boxes.get(), view(), nullptr);
    fxrig::saveWindowPNG(KRV_BINARY_DIR "/artefacts/deferred_default_material.png", kW, kH);
    // The run is drawn with the material of its first object: the default one, lit red.
    for (V3 top : {V3(-6, 2, 0), V3(6, 2, 0)}) {
        int x, y;
        pixelOf(top, x, y);
        unsigned char px[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_GT(px[0], 150) << "at x " << top.x;
        EXPECT_GT(px[0], px[2] + 100) << "at x " << top.x;  // red with a grey highlight
    }
}

// The unit volumes' triangles, read back from their array buffers.
std::vector<V3> volumeTriangles(VBO* mesh) {
    std::vector<float> xyz(3 * static_cast<size_t>(mesh->getVertexCount()));
    mesh->bindBuffers();
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(xyz.size() * sizeof(float)), xyz.data());
    mesh->releaseBuffers();
    std::vector<V3> v;
    for (size_t i = 0; i < xyz.size(); i += 3)
        v.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    return v;
}

// Whether p lies on the inner side of every face (counter-clockwise seen from outside), within eps.
bool insideEveryFace(const std::vector<V3>& t, V3 p, float eps) {
    for (size_t i = 0; i < t.size(); i += 3) {
        const V3 n = cross(t[i + 1] - t[i], t[i + 2] - t[i]);
        if (n.dot(p - t[i]) > eps * n.length())
            return false;
    }
    return true;
}

TEST_F(DeferredTest, LightVolumesHoldTheWholeReachOfTheirLightAndFaceOutward) {
    // A point light reaches the unit sphere, a cone light the cone from the origin down -Z to a
    // circle of radius 0.5 at z = -1: every point of them must lie inside its volume, or its far
    // faces would cut light off. The volume's centre lies inside every face only when all faces
    // wind outward, which the far-face pass relies on.
    const std::vector<V3> cube = volumeTriangles(DeferredRenderer::getUnitCube());
    const std::vector<V3> cone = volumeTriangles(DeferredRenderer::getUnitCone());
    ASSERT_FALSE(cube.empty());
    ASSERT_FALSE(cone.empty());
    EXPECT_TRUE(insideEveryFace(cube, V3(0, 0, 0), 0.0f));
    EXPECT_TRUE(insideEveryFace(cone, V3(0, 0, -0.5f), 0.0f));
    for (int i = 0; i <= 24; ++i)
        for (int j = 0; j < 48; ++j) {
            const float theta = 3.1415927f * static_cast<float>(i) / 24.0f;
            const float phi = 2.0f * 3.1415927f * static_cast<float>(j) / 48.0f;
            const V3 onSphere(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            EXPECT_TRUE(insideEveryFace(cube, onSphere, 1e-5f)) << theta << " " << phi;
            if (i == 0) {
                EXPECT_TRUE(insideEveryFace(cone, V3(0.5f * std::cos(phi), 0.5f * std::sin(phi), -1), 1e-5f)) << phi;
            }
        }
}

TEST_F(DeferredTest, PointLightFadesToNothingAtItsRadius) {
    light("Point")->setActive(true);
    render("point");
    // The light stands 2 above the floor with radius 8: it reaches the floor within sqrt(60).
    int previous = 256;
    for (float r = 0.0f; r < 7.7f; r += 0.5f) {
        const int b = brightness(V3(r, 0, 0));
        EXPECT_LE(b, previous) << "at " << r;
        previous = b;
    }
    EXPECT_GT(brightness(V3(0, 0, 0)), 200);
    EXPECT_LE(brightness(V3(7.5f, 0, 0)), 2);  // no visible rim where the volume ends
    EXPECT_EQ(0, brightness(V3(9.0f, 0, 0)));
    EXPECT_EQ(0, brightness(V3(0, 0, 12.0f)));
    // The ball is outside the light: only the ambient floor of the combine shows it.
    EXPECT_EQ(0, brightness(V3(-12, 3, -6)));
}

TEST_F(DeferredTest, PointLightOfRadiusZeroAddsNothingAndBindsNoShader) {
    KRVLight* zero = light("Zero");
    zero->setActive(true);
    // A shader that was never built: binding it and setting its uniforms would print errors.
    Shader unbuilt;
    Shader* assigned = zero->getDeferredLightShader();
    zero->setDeferredLightShader(&unbuilt);
    testing::internal::CaptureStdout();
    render();
    const std::string out = testing::internal::GetCapturedStdout();
    zero->setDeferredLightShader(assigned);
    EXPECT_EQ("", out);
    EXPECT_EQ(0, brightness(V3(5, 0, 5)));
}

TEST_F(DeferredTest, ConeLightIsSoftEdgedAndReceivesItsCone) {
    KRVLight* cone = light("Cone");
    cone->setActive(true);
    cone->linearAttenuation = 0.5f;
    cone->setRotation(V3(-90, 0, 0));  // straight down
    render("cone");
    Shader* s = cone->getDeferredLightShader();
    EXPECT_NEAR(std::cos(30.0 * M_PI / 180.0), uniformFloat(s, "FallOff"), 1e-5);
    EXPECT_FLOAT_EQ(0.5f, uniformFloat(s, "LinearAttenuation"));
    // 8 above the floor, 60 degrees wide: the cone's edge meets the floor at 8 tan 30 = 4.6.
    EXPECT_GT(brightness(V3(0, 0, 0)), 100);
    EXPECT_GT(brightness(V3(2, 0, 0)), brightness(V3(3.8f, 0, 0)));
    EXPECT_LE(brightness(V3(4.6f, 0, 0)), 3);
    EXPECT_EQ(0, brightness(V3(6, 0, 0)));
    EXPECT_EQ(0, brightness(V3(0, 0, -6)));
}

TEST_F(DeferredTest, SpotTextureIsProjectedInsteadOfAttenuation) {
    KRVLight* cone = light("Cone");
    cone->setActive(true);
    // Left half red, right half green, as seen from behind the light.
    std::vector<unsigned char> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &px[static_cast<std::size_t>(y * 16 + x) * 4];
            p[0] = x < 8 ? 255 : 0;
            p[1] = x < 8 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    Texture picture(16, 16, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, px.data());
    cone->spotTexture = &picture;
    Shader* plain = cone->getDeferredLightShader();
    Shader* projector = rig->shader("deferred_light_spot_texture");
    cone->setDeferredLightShader(projector);
    // The light is turned to face down with its +X along the world's +X; seen from above (this
    // view), the picture's left half falls on -X.
    cone->setRotation(V3(-90, 0, 0));
    testing::internal::CaptureStdout();
    render("spot_texture");
    const std::string out = testing::internal::GetCapturedStdout();
    cone->spotTexture = nullptr;
    cone->setDeferredLightShader(plain);
    EXPECT_EQ("", out);  // no "LinearAttenuation" asked of a shader that has none
    EXPECT_EQ(4, uniformInt(projector, "spotTexture"));
    auto left = lightAt(V3(-1.5f, 0, 0)), right = lightAt(V3(1.5f, 0, 0));
    EXPECT_GT(left[0], 60);
    EXPECT_LT(left[1], 5);
    EXPECT_GT(right[1], 60);
    EXPECT_LT(right[0], 5);
}

TEST_F(DeferredTest, DirectionalLightLightsByTheAngleOfTheSurface) {
    light("Sun")->setActive(true);
    render("directional");
    // Straight down onto the floor: all of the light's colour, everywhere.
    for (V3 p : {V3(0, 0, 0), V3(15, 0, 8), V3(-15, 0, -8)}) {
        auto c = lightAt(p);
        EXPECT_NEAR(127, c[0], 2);
        EXPECT_NEAR(127, c[2], 2);
    }
    // The ball's top faces the light, its sides graze it.
    EXPECT_GT(brightness(V3(-12, 3, -6)), brightness(V3(-10.6f, 1.6f, -6)));
}

// Directional lights are drawn a batch to a pass: one, two (a full batch) and three (a full and a
// padded one) must light every pixel of the light buffer as the sum of the lights alone.
TEST_F(DeferredTest, BatchedDirectionalLightsAddUpToEachLightAlone) {
    auto lightBuffer = [](std::initializer_list<const char*> on) {
        for (auto& l : scene->getLightMap())
            l.second->setActive(false);
        for (const char* name : on)
            light(name)->setActive(true);
        rig->frame(scene.get(), Mat::lookAt(V3(0, 2.5f, 9), V3(-8, 0, -6), V3(0, 1, 0)), nullptr);
        std::vector<unsigned char> px(kW * kH * 4);
        FBO::bind(rig->getLightBuffer());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        FBO::bind(nullptr);
        return px;
    };
    const std::vector<unsigned char> sun = lightBuffer({"Sun"}), warm = lightBuffer({"SunWarm"}),
                                     cold = lightBuffer({"SunCold"});
    const struct {
        const char* what;
        std::initializer_list<const char*> on;
        bool withCold;
    } cases[] = {{"two", {"Sun", "SunWarm"}, false}, {"three", {"Sun", "SunWarm", "SunCold"}, true}};
    for (const auto& c : cases) {
        const std::vector<unsigned char> together = lightBuffer(c.on);
        int differing = 0, lit = 0;
        for (std::size_t i = 0; i < together.size(); ++i) {
            const int sum = std::min(255, sun[i] + warm[i] + (c.withCold ? cold[i] : 0));
            differing += std::abs(sum - together[i]) > 2;  // each light alone is rounded once
            lit += together[i] > 8;
        }
        EXPECT_EQ(0, differing) << c.what;
        EXPECT_GT(lit, kW * kH) << c.what;
    }
    // Each of the side lights reaches the picture by itself.
    EXPECT_GT(std::count_if(warm.begin(), warm.end(), [](unsigned char v) { return v > 8; }), 1000);
    EXPECT_GT(std::count_if(cold.begin(), cold.end(), [](unsigned char v) { return v > 8; }), 1000);
}

TEST_F(DeferredTest, CubeMapMasksAPointLight) {
    KRVLight* point = light("Point");
    point->setActive(true);
    // Only the face looking down (-Y) lets light through.
    FBOCube mask(8, 8);
    mask.addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    mask.setDepthTextureBuffer();
    const GLenum faces[] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    for (GLenum face : faces) {
        mask.bind(face);
        const float v = face == GL_TEXTURE_CUBE_MAP_NEGATIVE_Y ? 1.0f : 0.0f;
        glClearColor(v, v, v, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mask.release();
    }
    glClearColor(0, 0, 0, 0);
    FBO::bind(nullptr);
    Shader* plain = point->getDeferredLightShader();
    point->setDeferredLightShader(rig->shader("deferred_pointcube"));
    point->cubeMap = &mask;
    point->objectMatrix = Mat();
    render("point_cube");
    point->cubeMap = nullptr;
    point->setDeferredLightShader(plain);
    // From 2 above, the -Y face covers the floor within 45 degrees: |x| and |z| up to 2.
    EXPECT_GT(brightness(V3(0, 0, 0)), 200);
    EXPECT_GT(brightness(V3(1.5f, 0, 0)), 100);
    EXPECT_EQ(0, brightness(V3(3, 0, 0)));
    EXPECT_EQ(0, brightness(V3(0, 0, 3)));
}

TEST_F(DeferredTest, CurrentTargetPassesKeepTheFramebufferBinding) {
    light("Point")->setActive(true);
    FBO::bind(rig->getLightBuffer());
    rig->begin(view());
    FBO::bind(rig->getLightBuffer());
    scene->calcGlobalData(0.0f);
    GLint before = -1, after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &before);
    rig->deferred().renderGeometryBuffer(scene.get(), true);
    rig->deferred().renderLightBuffer2(scene.get(), true);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(FBO::getID(rig->getLightBuffer()), FBO::currentFBO);
    FBO::bind(nullptr);
}

// The light pass into its own buffer skips pixels whose surface lies beyond a volume; drawn into
// the bound target it shades every pixel a volume covers. Both must give the same light, also for
// volumes that hold the camera, reach behind it or are partly hidden behind the ball, and the pass
// must leave the depth state as it found it.
TEST_F(DeferredTest, DepthTestedVolumesLightWhatEveryPixelOfThemLights) {
    struct Case {
        const char* what;
        V3 position;
        float radius;
    };
    const Case cases[] = {
        {"behind and in front of the ball", V3(-11, 2, -4), 8},
        {"holding the camera", V3(0, 2, 7), 6},
        {"reaching behind the camera", V3(1, 2, 13), 9},
    };
    // Low over the floor, towards the ball.
    const Mat low = Mat::lookAt(V3(0, 2.5f, 9), V3(-8, 0, -6), V3(0, 1, 0));
    KRVLight* point = light("Point");
    const V3 oldPosition = point->getPosition();
    const float oldRadius = point->radius;
    point->setActive(true);
    KRVLight* cone = light("Cone");
    cone->setActive(true);
    cone->setRotation(V3(-90, 0, 0));
    auto readLight = [] {
        std::vector<unsigned char> px(kW * kH * 4);
        FBO::bind(rig->getLightBuffer());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        FBO::bind(nullptr);
        return px;
    };
    for (const Case& c : cases) {
        point->setPosition(c.position);
        point->radius = c.radius;
        rig->begin(low);
        scene->calcGlobalData(0.0f);
        glDepthFunc(GL_LEQUAL);
        rig->passes(scene.get());
        GLint func = 0;
        GLboolean mask = GL_FALSE;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(GL_LEQUAL, func) << c.what;
        EXPECT_TRUE(mask) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << c.what;
        const std::vector<unsigned char> culled = readLight();

        FBO::bind(rig->getLightBuffer());
        glClear(GL_COLOR_BUFFER_BIT);
        rig->deferred().renderLightBuffer2(scene.get(), true);
        FBO::bind(nullptr);
        const std::vector<unsigned char> full = readLight();

        int lit = 0, differing = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
            lit += full[i] > 8;
            differing += std::abs(full[i] - culled[i]) > 1;
        }
        EXPECT_GT(lit, 2000) << c.what;
        EXPECT_EQ(0, differing) << c.what;
    }
    rig->frame(scene.get(), low, nullptr);
    fxrig::saveWindowPNG(KRV_BINARY_DIR "/artefacts/deferred_low.png", kW, kH);
    point->setPosition(oldPosition);
    point->radius = oldRadius;
}

TEST_F(DeferredTest, EveryLightTypeFindsEveryUniformItIsGiven) {
    for (const char* name : {"Point", "Cone", "Sun"})
        light(name)->setActive(true);
    testing::internal::CaptureStdout();
    render("all");
    rig->combine(nullptr, true);
    fxrig::saveWindowPNG(KRV_BINARY_DIR "/artefacts/deferred_all_fog.png", kW, kH);
    // The older, stencil-masked pass asks the same shaders for the same uniforms.
    rig->begin(view());
    rig->passes(scene.get());
    rig->deferred().renderLightBuffer(scene.get(), false);
    FBO::bind(nullptr);
    const bool noGLError = KRVDemosys::glErrPrint("deferred frame");
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(noGLError);
}

}  // namespace
