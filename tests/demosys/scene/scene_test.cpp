// The scene graph without GL: the container's bookkeeping, object transforms and the light and
// camera matrices that the renderer relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "demosys/animation/KRVAnimation.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVObjectGroup.h"
#include "demosys/scene/KRVScene.h"

namespace {

using Mat = Matrix<float, 4, 4, 16>;
using V3 = Vector<float, 3>;

// Builds an object with the given name, linked to its parent from both sides; it is not in any
// scene until the caller passes it to AddObject.
KRVObject* object(const std::string& name, KRVObject* parent = nullptr) {
    KRVObject* o = new KRVObject();
    o->setName(name);
    if (parent) {
        o->setParent(parent);
        parent->addChild(o);
    }
    return o;
}

// A mesh that never reaches the GPU: only its box and identity matter here.
VBO* box(V3 lo, V3 hi) {
    VBO* v = new VBO();
    // Only the bounding box is set; no vertex data is given, so nothing is uploaded.
    v->setBBoxMin(lo);
    v->setBBoxMax(hi);
    return v;
}

void expectNear(V3 expected, V3 actual) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4f) << "component " << i;
}

// Maps a point, not a direction: the linear part through transformVector, then the translation
// added, so apply(translation(0,0,-50), (1,0,0)) gives (1,0,-50).
V3 apply(const Mat& m, V3 p) {
    return m.transformVector(p) + m.getTranslation();
}

// Names in index order of the scene's object list, which is the order objects were added in,
// clones after their sources.
std::vector<std::string> names(KRVScene& scene) {
    std::vector<std::string> out;
    for (int i = 0; i < scene.countObjects(); ++i)
        out.push_back(scene.getObject(static_cast<unsigned>(i))->getName());
    return out;
}

}  // namespace

TEST(KRVScene, ProgrammingErrorsStopWithTheirCondition) {
    KRVScene scene;
    scene.AddObject(object("A"));
    scene.addLight("L", new KRVLight());
    scene.addMaterial("M", new KRVMaterial());
    struct Case {
        const char* what;
        void (*call)(KRVScene&);
        const char* message;
    } cases[] = {
        {"duplicate object", [](KRVScene& s) { s.AddObject(object("A")); }, "!objectExists\\(obj->getName\\(\\)\\)"},
        {"null object", [](KRVScene& s) { s.AddObject(nullptr); }, "obj != NULL"},
        {"duplicate light", [](KRVScene& s) { s.addLight("L", new KRVLight()); }, "!lightExists\\(name\\)"},
        {"duplicate material", [](KRVScene& s) { s.addMaterial("M", new KRVMaterial()); }, "!materialExists\\(name\\)"},
        {"missing object", [](KRVScene& s) { s.getObjectByName("B"); }, "0.*demosys/KRVScene"},
        {"missing camera", [](KRVScene& s) { s.GetCamera("A"); }, "0.*demosys/KRVScene"},
        {"index past the end", [](KRVScene& s) { s.getObject(static_cast<unsigned>(s.countObjects())); },
         "i >= 0 && i < objectList.size\\(\\).*demosys/KRVScene"},
        {"shader for a missing object", [](KRVScene& s) { s.ApplyShaderInstance(std::string("B"), nullptr); }, "obj != NULL"},
    };
    // EXPECT_DEATH runs each call in a child process, so the scene in this process keeps its A, L
    // and M for every case; the messages are regular expressions, hence the escaped parentheses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.call(scene), c.message);
    }
}

TEST(KRVScene, ClonesNameChildrenAfterTheirParentCloneAndIndex) {
    KRVScene scene;
    KRVObject* root = object("Src");
    KRVObject* a = object("A", root);
    KRVObject* b = object("B", root);
    KRVObject* grandchild = object("G", b);
    for (KRVObject* o : {root, a, b, grandchild})
        scene.AddObject(o);

    // The top clone takes the given name, each child appends _c and its index to its parent
    // clone's name, so G under B becomes N_c1_c0; the four clones follow the four sources and add
    // one root, N.
    KRVObject* top = scene.cloneObjectsRecursive(root, "N", nullptr);
    EXPECT_EQ((std::vector<std::string>{"Src", "A", "B", "G", "N", "N_c0", "N_c1", "N_c1_c0"}), names(scene));
    EXPECT_EQ(2, scene.countRoots());
    ASSERT_EQ(2, top->countChildren());
    EXPECT_EQ("N_c1", top->getChild(1)->getName());
    EXPECT_EQ(top, top->getChild(1)->getParent());
    EXPECT_EQ("N_c1_c0", top->getChild(1)->getChild(0)->getName());

    // A clone under an existing parent keeps it but is not entered among its children.
    KRVObject* side = scene.cloneObjectsRecursive(a, "S", nullptr);
    EXPECT_EQ(root, side->getParent());
    EXPECT_EQ(2, root->countChildren());
    EXPECT_EQ(2, scene.countRoots());
}

TEST(KRVScene, RemovedObjectLeavesNameAndCountButStaysRootAndGrouped) {
    KRVScene scene;
    VBO* mesh = box({0, 0, 0}, {1, 1, 1});
    scene.addMesh(mesh);
    KRVObject* a = object("A");
    KRVObject* b = object("B");
    a->setVBO(mesh);
    b->setVBO(mesh);
    scene.AddObject(a);
    scene.AddObject(b);
    scene.buildSmartDrawList();

    // RemoveObject drops the name and the count but leaves A in the root list and in the mesh's
    // draw group until the groups are rebuilt.
    scene.RemoveObject(a);
    EXPECT_FALSE(scene.objectExists("A"));
    EXPECT_EQ(1, scene.countObjects());
    EXPECT_EQ(2, scene.countRoots());
    EXPECT_EQ(2u, scene.getDrawGroups().at(mesh)->getObjects().size());
    scene.buildSmartDrawList();
    EXPECT_EQ(std::vector<KRVObject*>{b}, scene.getDrawGroups().at(mesh)->getObjects());
}

// Groups are keyed by mesh pointer, so the two meshes get separate groups even though their boxes
// are equal; the object named "group" has no mesh and is in neither.
TEST(KRVScene, DrawGroupsCollectObjectsByMeshInListOrder) {
    KRVScene scene;
    VBO* ball = box({0, 0, 0}, {1, 1, 1});
    VBO* cube = box({0, 0, 0}, {1, 1, 1});
    scene.addMesh(ball);
    scene.addMesh(cube);
    std::vector<KRVObject*> objs;
    for (const char* n : {"b0", "c0", "group", "b1", "c1", "b2"}) {
        KRVObject* o = object(n);
        if (n[0] != 'g')
            o->setVBO(n[0] == 'b' ? ball : cube);
        scene.AddObject(o);
        objs.push_back(o);
    }
    scene.buildSmartDrawList();
    ASSERT_EQ(2u, scene.getDrawGroups().size());
    EXPECT_EQ((std::vector<KRVObject*>{objs[0], objs[3], objs[5]}), scene.getDrawGroups().at(ball)->getObjects());
    EXPECT_EQ((std::vector<KRVObject*>{objs[1], objs[4]}), scene.getDrawGroups().at(cube)->getObjects());
}

TEST(KRVScene, BoundingBoxShiftsMeshBoxesByAncestorTranslations) {
    KRVScene scene;
    // With no objects the box stays at the origin.
    scene.calcSceneBBox();
    expectNear({0, 0, 0}, scene.getBBoxMin());

    VBO* mesh = box({-1, -1, -1}, {1, 1, 1});
    scene.addMesh(mesh);
    KRVObject* group = object("Group");  // no mesh: its far-away origin does not count
    group->setLocalTranslation({100, 0, 0});
    KRVObject* child = object("Child", group);
    child->setVBO(mesh);
    child->setLocalTranslation({0, 10, 0});
    // Rotation and scale are ignored by design: only translations shift the boxes.
    child->getLocalMatrix()[0] = 5;
    KRVObject* other = object("Other");
    other->setVBO(mesh);
    other->setLocalTranslation({0, 0, -4});
    for (KRVObject* o : {group, child, other})
        scene.AddObject(o);

    // Child: box (-1..1) shifted by (100, 0, 0) and (0, 10, 0) gives x 99..101, y 9..11; Other
    // shifted by (0, 0, -4) gives z -5..-3; the union is (-1, -1, -5) to (101, 11, 1).
    scene.calcSceneBBox();
    expectNear({-1, -1, -5}, scene.getBBoxMin());
    expectNear({101, 11, 1}, scene.getBBoxMax());
}

TEST(KRVObject, ConstantRotationTurnsAboutItsAxis) {
    KRVObject o;
    o.setLocalTranslation({1, 2, 3});
    o.transform(9.0f);
    // Without a constant rotation, transform copies the local matrix to the global one unchanged.
    EXPECT_EQ(0, std::memcmp(o.getLocalMatrix().data(), o.getGlobalMatrix().data(), sizeof(float) * 16));

    o.setConstantRotation({0, 1, 0}, 10.0f);
    // The angle is rate times time: 10 × 9 = 90 degrees; the translation (1, 2, 3) is kept.
    o.transform(9.0f);  // 90 degrees about Y: x goes to -z
    expectNear({0, 0, -1}, o.getGlobalMatrix().transformVector({1, 0, 0}));
    expectNear({1, 2, 3}, o.getGlobalTranslation());
}

TEST(KRVObject, AnimationReplacesTheLocalMatrix) {
    KRVObject o;
    o.setLocalTranslation({7, 7, 7});
    KRVAnimation anim;
    o.setAnimation(&anim);

    // Without curves: identity rotation, the translation the working matrix already had.
    o.getGlobalMatrix() = Mat::rotationX(1.0f);
    o.getGlobalMatrix().setTranslation({1, 2, 3});
    // The rotation X of 1 radian is gone but the translation (1, 2, 3) stays.
    o.transform(0.0f);
    expectNear({1, 0, 0}, o.getGlobalMatrix().transformVector({1, 0, 0}));
    expectNear({0, 1, 0}, o.getGlobalMatrix().transformVector({0, 1, 0}));
    expectNear({1, 2, 3}, o.getGlobalTranslation());

    // The rotation channels: y turns about -Z, z about Y.
    anim.setInterpolationType(KRVAnimation::LINEAR);
    // A translation key now replaces the working translation: (0, 5, 0) instead of (1, 2, 3).
    anim.addTranslation(0, {0, 5, 0});
    anim.addRotation(0, {0, 90, 0});
    o.transform(0.0f);
    expectNear({0, 5, 0}, o.getGlobalTranslation());
    expectNear({0, -1, 0}, o.getGlobalMatrix().transformVector({1, 0, 0}));
    // A second rotation key at time 0 decides the result: x now goes to -z, as a turn about Y.
    anim.addRotation(0, {0, 0, 90});
    o.transform(0.0f);
    expectNear({0, 0, -1}, o.getGlobalMatrix().transformVector({1, 0, 0}));
}

TEST(KRVObject, WorldMatricesComposeParentFirst) {
    KRVScene scene;
    KRVObject* parent = object("P");
    KRVObject* child = object("C", parent);
    parent->setLocalTranslation({10, 0, 0});
    parent->getLocalMatrix() = parent->getLocalMatrix() * Mat::rotationZ(3.1415927f / 2);
    child->setLocalTranslation({1, 0, 0});
    scene.AddObject(parent);
    scene.AddObject(child);
    scene.getRootMatrix() = Mat::translation({0, 0, 5});

    // Trace: the parent's 90 degree turn about Z takes the child's (1, 0, 0) to (0, 1, 0), the
    // parent's translation adds (10, 0, 0) and the root matrix (0, 0, 5): (10, 1, 5).
    scene.calcGlobalData(0.0f);
    expectNear({10, 1, 5}, child->getGlobalTranslation());

    // Effects overwrite the world matrix after calcGlobalData; the rotation multiplies on the right.
    child->setGlobalTranslation({0, 0, 0}, false);
    // The world matrix still holds the parent's 90 degrees about Z; another 90 on the right makes
    // 180, so +X goes to -X.
    child->setGlobalRotation({0, 0, 90}, false);
    expectNear({-1, 0, 0}, child->getGlobalMatrix().transformVector({1, 0, 0}));
    expectNear({0, 0, 0}, child->getGlobalTranslation());
}

TEST(KRVObject, GlobalRotationMultipliesByTheAxisMatricesZThenYThenX) {
    // Column-major elements of each axis matrix at 30 degrees. The Y matrix turns X towards +Z,
    // against glRotate's sense (element 2 is +sin); X and Z turn as glRotate does.
    const float c = std::cos(30 * 3.1415927f / 180), s = std::sin(30 * 3.1415927f / 180);
    struct Case {
        V3 degrees;
        std::vector<std::pair<int, float>> elements;  // the others are the identity's
    } cases[] = {
        {{30, 0, 0}, {{5, c}, {6, s}, {9, -s}, {10, c}}},
        {{0, 30, 0}, {{0, c}, {2, s}, {8, -s}, {10, c}}},
        {{0, 0, 30}, {{0, c}, {1, s}, {4, -s}, {5, c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.degrees[0] << " " << k.degrees[1] << " " << k.degrees[2]);
        // Starts from the identity; only the listed elements are overwritten.
        Mat expected;
        for (auto& [i, v] : k.elements)
            expected[i] = v;
        KRVObject o;
        o.setGlobalRotation(k.degrees, false);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected[i], o.getGlobalMatrix()[i], 1e-6f) << "element " << i;
    }
    // All three at once: Z * Y * X, on the right of what the working matrix held, children too.
    KRVObject parent;
    KRVObject* child = object("C", &parent);
    parent.getGlobalMatrix() = Mat::translation({1, 2, 3});
    // The true flag passes the rotation to the children: the child's working matrix held the
    // identity, so it ends with the bare product Z * Y * X, without the parent's translation.
    parent.setGlobalRotation({30, 30, 30}, true);
    Mat z, y, x;
    for (auto& [m, e] : {std::pair<Mat*, std::vector<int>>{&z, {0, 1, 4, 5}}, {&y, {0, 2, 8, 10}}, {&x, {5, 6, 9, 10}}}) {
        (*m)[e[0]] = c;
        (*m)[e[1]] = s;
        (*m)[e[2]] = -s;
        (*m)[e[3]] = c;
    }
    const Mat expected = Mat::translation({1, 2, 3}) * z * y * x;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], parent.getGlobalMatrix()[i], 1e-6f) << "element " << i;
        EXPECT_NEAR((z * y * x)[i], child->getGlobalMatrix()[i], 1e-6f) << "child element " << i;
    }
    delete child;
}

TEST(KRVLight, VolumesScaleTheUnitMeshesToTheLightsReach) {
    const Mat view = Mat::translation({0, 0, -50});
    KRVLight cone;
    // Half the 90 degree cone angle is 45 degrees, so radius 10 spreads 10 × tan 45 = 10 to each
    // side at the base: the unit base half-width 0.5 is scaled by 20 and the length by 10.
    cone.setType(KRVLight::CONE);
    cone.radius = 10;
    cone.coneAngle = 90;
    cone.setPosition({1, 2, 3});
    cone.setRotation({0, 0, 0});  // shines along -Z
    cone.calcGlobal(view);
    const Mat& g = cone.getGlobalMatrix();
    // The view's -50 on Z moves the light from z = 3 to -47.
    expectNear({1, 2, -47}, apply(g, {0, 0, 0}));  // apex at the light
    // The unit cone's base corners (+-0.5, +-0.5, -1): 20 across, 10 along the axis.
    expectNear({11, 12, -57}, apply(g, {0.5f, 0.5f, -1}));
    expectNear({-9, -8, -57}, apply(g, {-0.5f, -0.5f, -1}));

    // The default rotation points the cone down.
    cone.setRotation({-90, 0, 0});
    expectNear({0, -1, 0}, cone.getDirection());
    // With the identity view the unit cone's tip (0, 0, -1) lies 10 straight below the light: (1,
    // 2 - 10, 3).
    cone.calcGlobal(Mat());
    expectNear({1, -8, 3}, apply(cone.getGlobalMatrix(), {0, 0, -1}));
    // Rotation applies X, then Y, then Z as glRotate does: Z turns the footprint, not the axis.
    cone.setRotation({0, 180, 45});
    expectNear({0, 0, 1}, cone.getDirection());

    KRVLight point;
    point.radius = 4;
    point.setPosition({1, 0, 0});
    point.getMatrixRef() = point.getMatrixRef() * Mat::rotationX(1.0f);  // orientation is ignored
    point.calcGlobal(view);
    // The unit cube is scaled by the radius alone: (1, 1, 1) becomes (4, 4, 4), plus the position
    // (1, 0, 0) and the view's -50 on Z.
    expectNear({5, 4, -46}, apply(point.getGlobalMatrix(), {1, 1, 1}));
}


// The view KRVCamera::lookAt multiplies onto the GL matrix.
TEST(KRVCamera, LookAtWithDownUpVectorIsUpright) {
    const Mat view = Mat::lookAt({0, 0, 10}, {0, 0, 0}, {0, -1, 0});
    // Eye 10 away on +Z: the origin lies at depth -10, and with a down-pointing up vector world +Y
    // still maps to view +Y.
    expectNear({0, 1, -10}, apply(view, {0, 1, 0}));
    expectNear({1, 0, -10}, apply(view, {1, 0, 0}));
    const Mat side = Mat::lookAt({10, 0, 0}, {0, 0, 0}, {0, -1, 0});
    // From +X the origin is straight ahead at depth 10, and +Y again stays up.
    expectNear({0, 0, -10}, apply(side, {0, 0, 0}));
    expectNear({0, 1, -10}, apply(side, {0, 1, 0}));
}
