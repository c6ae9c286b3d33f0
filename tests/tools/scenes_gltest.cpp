// The scenes tool: the five scene files the production loads, each holding every name its scene
// effect looks up, placed the way the effects rely on, written the same way every time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "support/GLWindow.h"
#include "support/ResourceDirTest.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The tool's location comes from KRV_BINARY_DIR at build time, so the tests run the binary from
// the same build.
const std::string kTool = KRV_BINARY_DIR "/tools/scenes/scenes";

int runTool(const std::string& args) {
    // Output is discarded; the arguments reach the shell exactly as written.
    const int status = std::system((kTool + " " + args + " >/dev/null 2>&1").c_str());
    // -1 when the tool did not exit normally (e.g. it was killed by a signal), so no exit code can
    // be mistaken for it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// prefix + i + suffix for each i from first to last inclusive: numbered("Ball", 1, 3) gives Ball1,
// Ball2, Ball3; first > last gives none.
std::vector<std::string> numbered(const std::string& prefix, int first, int last, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

// a is taken by value and appended to, so the lookup tables below can be written as sums of lists.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each scene effect looks up by name.
struct Lookups {
    const char* file;
    // Names that must exist in the scene file, each with a mesh and a material; an empty list asks
    // for nothing.
    std::vector<std::string> objects;
    std::vector<std::string> pointLights, coneLights, directionalLights;
    std::vector<std::string> materials, cameras;
};

std::vector<Lookups> effectLookups() {
    std::vector<std::string> boxSpots;
    // Two cone lights per speaker box, SB1Spot0 and SB1Spot1 up to SB32Spot1: 64 names.
    for (int n = 1; n <= 32; ++n)
        boxSpots = boxSpots + std::vector<std::string>{"SB" + std::to_string(n) + "Spot0", "SB" + std::to_string(n) + "Spot1"};
    std::vector<std::string> room;
    // The floor and roof of each quadrant, then the top and bottom of each wall: 16 names.
    for (const char* q : {"BL", "BR", "TL", "TR"})
        room = room + std::vector<std::string>{std::string(q) + "Floor", std::string(q) + "Roof"};
    for (const char* w : {"W", "S", "E", "N"})
        room = room + std::vector<std::string>{std::string(w) + "WallTop", std::string(w) + "WallBottom"};
    // The fields follow the struct's order; e.g. Scene4 asks for 34 objects (SB1 to SB32, Floor,
    // WallsnRoof), 5 point lights and 70 cone lights (64 box spots and 6 greeting projectors).
    return {
        {"Scene1.vbo", numbered("Ball", 1, 3) + numbered("Disk", 1, 3), numbered("Point", 0, 2),
         numbered("Spot", 0, 2), {}, {}, {}},
        {"Scene2Alternativ.vbo", {"Floor", "Sphere", "YellowSphere", "PinkSphere", "BlueSphere", "GreenSphere"},
         {"PointYellow", "PointRed", "PointBlue", "PointGreen"}, numbered("SideSpot", 1, 4), {"Sun", "Sun2"}, {}, {}},
        {"Scene4.vbo", numbered("SB", 1, 32) + std::vector<std::string>{"Floor", "WallsnRoof"},
         numbered("GlobalPoint", 1, 5), boxSpots + numbered("SpotGreet", 1, 6), {}, {}, {}},
        {"Scene5+.vbo", room + std::vector<std::string>{"CylinderReal", "TLFLight"}, numbered("DynPoint", 1, 3), {}, {},
         {"Material"}, {}},
        {"Scene6.vbo", {"LightBallWhite", "LightBallRed", "LightBall"},
         std::vector<std::string>{"Lamp"} + numbered("GlobalPoint", 1, 8), {}, {}, {}, {"Camera"}},
    };
}

// Each test gets a fresh resource folder from ResourceDirTest, and the tool writes the scene files
// into it before the test body runs.
class ScenesToolTest : public ResourceDirTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ResourceDirTest::SetUp());
        // The window is opened before anything loads, since loading builds the objects' VBO
        // meshes.
        ASSERT_TRUE(GLWindow::open());
        // TextureList is global, so it is emptied before and after each test to keep textures from
        // crossing between tests.
        KRVDemosys::TextureList.clear();
        ASSERT_EQ(0, runTool(dir.path() + "/resources/objects"));
    }
    void TearDown() override {
        KRVDemosys::TextureList.clear();
        ResourceDirTest::TearDown();
    }

    std::unique_ptr<KRVScene> load(const std::string& file) {
        // The path is relative, so it resolves against the working directory the fixture leaves,
        // while the tool gets the absolute folder.
        KRVSceneLoader loader("resources/objects/" + file);
        std::unique_ptr<KRVScene> scene(loader.loadScene());
        // A failed load is recorded with the loader's message, and the null result is returned so
        // that the caller's ASSERT ends the test.
        EXPECT_TRUE(scene) << loader.getErrorMessage();
        return scene;
    }
};

}  // namespace

TEST_F(ScenesToolTest, EveryNameTheEffectsLookUpIsThereWithItsKind) {
    for (const Lookups& l : effectLookups()) {
        SCOPED_TRACE(l.file);
        auto scene = load(l.file);
        ASSERT_TRUE(scene);
        for (const std::string& name : l.objects) {
            // ASSERT so that a missing object stops the test before the result of getObjectByName
            // is used.
            ASSERT_TRUE(scene->objectExists(name)) << name;
            EXPECT_TRUE(scene->getObjectByName(name)->getVBO()) << name << " has no mesh";
            EXPECT_TRUE(scene->getObjectByName(name)->getMaterial()) << name << " has no material";
        }
        // An ASSERT inside the lambda returns only from the lambda, so the remaining kinds and the
        // cameras are still checked.
        auto kindOf = [&](const std::vector<std::string>& names, unsigned type) {
            for (const std::string& name : names) {
                ASSERT_TRUE(scene->lightExists(name)) << name;
                EXPECT_EQ(type, scene->getLightByName(name)->getType()) << name;
            }
        };
        kindOf(l.pointLights, KRVLight::POINT);
        kindOf(l.coneLights, KRVLight::CONE);
        kindOf(l.directionalLights, KRVLight::DIRECTIONAL);
        for (const std::string& name : l.materials)
            EXPECT_TRUE(scene->materialExists(name)) << name;
        for (const std::string& name : l.cameras)
            EXPECT_TRUE(scene->cameraExists(name)) << name;
        // View is required in every scene and is not listed in the table.
        EXPECT_TRUE(scene->cameraExists("View")) << "the view the scene is composed for";
    }
}

TEST_F(ScenesToolTest, MaterialsAreSharedOrSeparateAsTheEffectsAnimateThem) {
    // Each ball, coloured sphere and light-ball part glows by its own value, so none may share.
    const std::vector<std::pair<const char*, std::vector<std::string>>> separate = {
        {"Scene1.vbo", numbered("Ball", 1, 3)},
        {"Scene2Alternativ.vbo", {"YellowSphere", "PinkSphere", "BlueSphere", "GreenSphere"}},
        {"Scene6.vbo", {"LightBallWhite", "LightBallRed"}},
    };
    // Each pair is compared once: four spheres give 6 comparisons, three balls 3.
    for (const auto& [file, names] : separate) {
        auto scene = load(file);
        ASSERT_TRUE(scene);
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_NE(scene->getObjectByName(names[i])->getMaterial(), scene->getObjectByName(names[j])->getMaterial())
                    << file << ": " << names[i] << " and " << names[j];
    }

    // The first box's material sets the glow of all 32 faces; the normal-mapped surfaces and the
    // scrolling faces sample a picture, so they must name one.
    auto hall = load("Scene4.vbo");
    ASSERT_TRUE(hall);
    // SB1's material is the reference: the other 31 boxes must hold the very same pointer, not
    // merely an equal material.
    KRVMaterial* speaker = hall->getObjectByName("SB1")->getMaterial();
    EXPECT_EQ("SpeakerFace.png", speaker->getDiffuseMap());
    for (int n = 2; n <= 32; ++n)
        EXPECT_EQ(speaker, hall->getObjectByName("SB" + std::to_string(n))->getMaterial());
    EXPECT_FALSE(hall->getObjectByName("Floor")->getMaterial()->getDiffuseMap().empty());
    EXPECT_FALSE(hall->getObjectByName("WallsnRoof")->getMaterial()->getDiffuseMap().empty());
}

TEST_F(ScenesToolTest, TheMirrorFloorIsMaterialOneAtHeightZeroAndTheSpheresStandOnIt) {
    auto scene = load("Scene2Alternativ.vbo");
    ASSERT_TRUE(scene);
    KRVObject* floor = scene->getObjectByName("Floor");
    EXPECT_EQ(1, floor->getMaterial()->getId()) << "the reflection shader finds the floor as material 1";
    // Both the lowest and highest y are 0, so the floor is flat at height zero.
    EXPECT_FLOAT_EQ(0.0f, floor->getBBoxMin().y);
    EXPECT_FLOAT_EQ(0.0f, floor->getBBoxMax().y);
    // Clones are placed at (x, bounce height, z) with height 0 at rest: the mesh must not dip
    // into the floor.
    VBO* sphere = scene->getObjectByName("Sphere")->getVBO();
    // The sphere's lowest point must be within 1e-5 of 0.
    EXPECT_NEAR(0.0f, sphere->getBBoxMin().y, 1e-5f);
}

TEST_F(ScenesToolTest, ScenesWhoseWorldMatricesAreNeverComputedHaveTheirObjectsInTheirMeshes) {
    for (const char* file : {"Scene2Alternativ.vbo", "Scene5+.vbo"}) {
        auto scene = load(file);
        ASSERT_TRUE(scene);
        // Each object's local matrix is compared element by element with a default-constructed
        // matrix, so any placement must be built into the vertex data.
        const Matrix<float, 4, 4, 16> identity;
        for (int i = 0; i < scene->countObjects(); ++i) {
            KRVObject* o = scene->getObject(static_cast<unsigned>(i));
            for (int k = 0; k < 16; ++k)
                ASSERT_EQ(identity[k], o->getLocalMatrix()[k]) << file << ": " << o->getName();
        }
    }
}

// The effect tilts each greeting projector by up to 20 degrees about its x axis and rolls it about
// its beam (the roll turns the picture, not the disc): at either extreme every greeting's whole
// disc (the 20 degree cone) still lands on the back wall between the stacks, above the floor and
// below the roof, and clear of its neighbours.
TEST_F(ScenesToolTest, GreetingsStayInTheirOwnLanesOnTheWallBetweenTheStacks) {
    auto scene = load("Scene4.vbo");
    ASSERT_TRUE(scene);
    float leftStackEdge = -1e9f, rightStackEdge = 1e9f;
    for (int n = 1; n <= 32; ++n) {
        KRVObject* box = scene->getObjectByName("SB" + std::to_string(n));
        // SB1 to SB16 form the left stack, whose inner edge is their largest x; SB17 to SB32 form
        // the right stack, whose inner edge is their smallest x.
        if (n <= 16)
            leftStackEdge = std::max(leftStackEdge, box->getBBoxMax().x);
        else
            rightStackEdge = std::min(rightStackEdge, box->getBBoxMin().x);
    }
    KRVObject* hall = scene->getObjectByName("WallsnRoof");
    // The back wall is taken at the hall's smallest z, the roof at its largest y.
    const float wallZ = hall->getBBoxMin().z, roof = hall->getBBoxMax().y;
    // Starting at the left stack's edge makes the first greeting clear the stack itself.
    float previousRight = leftStackEdge;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        KRVLight* spot = scene->getLightByName("SpotGreet" + std::to_string(k));
        float left = 1e9f, right = -1e9f;
        for (float tilt : {-20.0f, 0.0f, 20.0f}) {
            SCOPED_TRACE(tilt);
            // The disc's edge: the beam turned 10 degrees (half the cone) up, down and sideways.
            const float edge[4][2] = {{tilt - 10, 180}, {tilt + 10, 180}, {tilt, 170}, {tilt, 190}};
            for (const auto& e : edge) {
                // The loaded light is turned in place; the scene is discarded after the test.
                spot->setRotation(Vector<float, 3>(e[0], e[1], 0));
                const Vector<float, 3> p = spot->getPosition(), d = spot->getDirection();
                ASSERT_LT(d.z, 0.0f) << "faces the back wall";
                // The beam meets the wall plane at t = (wallZ - p.z) / d.z: with p.z = 10, wallZ =
                // -5 and d.z = -0.5, t = 30 and the hit is p + 30d.
                const Vector<float, 3> hit = p + d * ((wallZ - p.z) / d.z);
                EXPECT_GT(hit.y, 0.0f);
                EXPECT_LT(hit.y, roof);
                left = std::min(left, hit.x);
                right = std::max(right, hit.x);
            }
        }
        // Strictly greater, so two neighbouring discs may not even touch.
        EXPECT_GT(left, previousRight) << "clear of the stack or the greeting on its left";
        previousRight = right;
    }
    // The sixth greeting's right edge must stay left of the right stack.
    EXPECT_LT(previousRight, rightStackEdge);
}

TEST_F(ScenesToolTest, SameDescriptionsGiveTheSameBytesAndNoLeftovers) {
    TempDir second;
    // A second run into an empty folder; each file it writes must match the fixture's copy byte
    // for byte, and five files in all means it writes nothing extra.
    ASSERT_EQ(0, runTool(second.path()));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(second.path())) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readWholeFile(entry.path().string()), readWholeFile(dir.path() + "/resources/objects/" + name))
            << name;
    }
    EXPECT_EQ(5, files);
}

TEST(ScenesTool, AFolderItCannotWriteIsRefused) {
    // Runs without the fixture, needing neither a window nor a resource folder.
    TempDir blocked;
    blocked.write("file", "x");
    // blocked/file is a regular file, so no folder can be made below it: exit code 1.
    EXPECT_EQ(1, runTool(blocked.path() + "/file/objects"));
    // No argument at all gives exit code 2.
    EXPECT_EQ(2, runTool(""));
}
