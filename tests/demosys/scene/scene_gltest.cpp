// Scene drawing with a GL context: shader switches in grouped drawing, hierarchical visibility,
// fixed-function lights, and the camera path controller's time window.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "demosys/animation/Animation.h"
#include "demosys/animation/AnimationCameraController.h"
#include "demosys/animation/Keyframe.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/ShaderInstance.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "support/GLWindow.h"

namespace {

// Counts its halves instead of binding a program.
class CountingInstance : public ShaderInstance {
public:
    // Each bind is counted and the material it was handed is kept, so a test reads off how many
    // runs were drawn and which object's material opened the last one; nothing is bound in GL.
    void use(KRVMaterial* m) override {
        ++uses;
        lastMaterial = m;
    }
    // Counted apart from uses so a test can check that each run that was bound is released exactly
    // once.
    void release() override { ++releases; }
    int uses = 0;
    int releases = 0;
    KRVMaterial* lastMaterial = nullptr;
};

// Three vertices of three floats each; every object made by SceneDrawTest::add shares this one
// mesh, so buildSmartDrawList puts all of them in a single draw group.
VBO* triangle() {
    float data[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VBO* v = new VBO();
    v->setVertexBuffer(3, 3, 0, 0, data);
    return v;
}

class SceneDrawTest : public testing::Test {
protected:
    // The window must open before the VBO is built, since the mesh and the later glIsEnabled and
    // glGetError checks need a current GL context.
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open());
        mesh = triangle();
        scene.addMesh(mesh);
    }
    // The parent link is made from both sides, setParent and addChild, before the object goes into
    // the scene's list.
    KRVObject* add(const char* name, ShaderInstance* s, KRVObject* parent = nullptr) {
        KRVObject* o = new KRVObject();
        o->setName(name);
        o->setVBO(mesh);
        o->setShaderInstance(s);
        if (parent) {
            o->setParent(parent);
            parent->addChild(o);
        }
        scene.AddObject(o);
        return o;
    }
    KRVScene scene;
    VBO* mesh = nullptr;
};

}  // namespace

TEST_F(SceneDrawTest, GroupedDrawingSwitchesInstancesOnlyBetweenVisibleNeighboursThatDiffer) {
    CountingInstance shared, other;
    add("a", &shared);
    add("b", &shared);
    add("c", &shared);
    scene.buildSmartDrawList();
    scene.calcGlobalData(0);
    scene.drawInstanced();
    // Three neighbours with one instance form one run: one use and one release, not three of each.
    EXPECT_EQ(1, shared.uses);
    EXPECT_EQ(1, shared.releases);
    EXPECT_EQ(&KRVObject::defaultMaterial, shared.lastMaterial) << "objects without material get the default one";

    // An invisible member neither breaks the run nor leaves the instance bound past it.
    shared.uses = shared.releases = 0;
    // Order in the list is now a, b, c, d, e; with a and d hidden, only b, c and e are left and
    // all share one instance.
    add("d", &other);
    add("e", &shared);
    scene.buildSmartDrawList();
    scene.getObjectByName("a")->setVisible(false, false);
    scene.getObjectByName("d")->setVisible(false, false);
    scene.drawInstanced();
    EXPECT_EQ(1, shared.uses) << "b, c and e form one visible run";
    EXPECT_EQ(1, shared.releases);
    EXPECT_EQ(0, other.uses);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(SceneDrawTest, InvisibleParentHidesItsSubtreeUnlessForced) {
    CountingInstance s;
    KRVObject* parent = add("parent", &s);
    add("child", &s, parent);
    parent->setVisible(false, false);
    scene.draw(0.0f, false);
    EXPECT_EQ(0, s.uses);
    // Forcing draws the hidden parent and its child too, so two uses and two releases.
    scene.draw(0.0f, true, false);
    EXPECT_EQ(2, s.uses);
    EXPECT_EQ(2, s.releases);
    scene.draw(true);  // no shader: the caller bound one
    EXPECT_EQ(2, s.uses);
}

// Five lights against four fixed-function slots: GL_LIGHT0 to GL_LIGHT3 are switched on and the
// fifth only prints the one line checked below.
TEST_F(SceneDrawTest, FourFixedFunctionLightsAndOneLinePerExtraLight) {
    for (const char* name : {"a", "b", "c", "d", "e"})
        scene.addLight(name, new KRVLight());
    testing::internal::CaptureStdout();
    scene.enableLights();
    EXPECT_EQ("Too many light sources\n", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT4));
    scene.disableLights();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Keyframes at x = 0, 10 and 20 over the window from 1000 to 3000 ms: 2000 ms lies halfway and
// lands on the middle one, x = 10.
TEST(AnimationCameraController, PlaysInsideItsWindowOnly) {
    ASSERT_TRUE(GLWindow::open());
    Animation path;
    for (int k = 0; k < 3; ++k)
        path.addKeyframe(new Keyframe(Vector<float, 3>(10.0f * k, 0, 0), 0, 0));
    std::unique_ptr<AnimationCameraController> controller(path.getCameraController());
    controller->setStartTime(1000u);
    controller->setEndTime(3000u);
    KRVDemosys::camera.reset();
    glMatrixMode(GL_MODELVIEW);
    // Push and pop bracket the animate calls so the modelview stack is left as it was found.
    glPushMatrix();
    for (unsigned ms : {999u, 3001u}) {
        controller->animate(ms);
        EXPECT_EQ(0.0f, KRVDemosys::camera.getPosition().x) << ms;
    }
    controller->animate(2000u);  // t = 0.5: keyframe 1
    EXPECT_FLOAT_EQ(10.0f, KRVDemosys::camera.getPosition().x);
    controller->animate(5.0f);   // clamped to the end, which is out of range: unchanged
    EXPECT_FLOAT_EQ(10.0f, KRVDemosys::camera.getPosition().x);
    glPopMatrix();
    KRVDemosys::camera.reset();
}
