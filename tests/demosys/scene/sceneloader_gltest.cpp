// The scene file reader on files made by the scene writer and on hand-made damaged ones: streams
// and slots, the hierarchy, texture sharing between scenes, and refusal of bad input without
// reading out of bounds.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVCamera.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVObjectGroup.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "support/GLWindow.h"
#include "support/ResourceDirTest.h"
#include "tools/scenekit/SceneWriter.h"

using namespace scenekit;

namespace {

// Little-endian fields for hand-made files.
struct Raw {
    // Bytes of the file being built; each helper appends to the end and returns the builder, so
    // chained calls come out in file order.
    std::string b;
    // Appends the low four bytes of v, least significant first, so negative values come out as
    // two's complement (-1 gives four 0xff bytes) and anything wider than 32 bits is cut off.
    Raw& i(long long v) {
        for (int k = 0; k < 4; ++k)
            b += static_cast<char>((static_cast<unsigned long long>(v) >> (8 * k)) & 0xff);
        return *this;
    }
    // Writes the float's bit pattern as a four-byte field, so floats go through the same
    // little-endian path as integers.
    Raw& f(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i(bits);
    }
    // Names are written as text followed by a zero byte, not with a length in front.
    Raw& s(const std::string& v) {
        b += v;
        b += '\0';
        return *this;
    }
    // Sixteen floats with ones where k is 0, 5, 10 and 15, which is the diagonal, so the matrix is
    // the identity whether it is read by rows or by columns.
    Raw& identity() {
        for (int k = 0; k < 16; ++k)
            f(k % 5 == 0 ? 1.0f : 0.0f);
        return *this;
    }
};

// One mesh record "M" (id 1). Element e of a stream holds the floats 100 * stream + e.
std::string rawMesh(int positions, int ps, int normals, int ns, int texcoords, int ts, std::vector<int> indices) {
    // Layout: id 1, the name, count and slot for positions, normals and texture coordinates, the
    // index count, six zero floats, the three streams, then the indices. Counts, slots and indices
    // are written as given, so a test can state values that the streams do not back.
    Raw r;
    r.i(1).s("M").i(positions).i(ps).i(normals).i(ns).i(texcoords).i(ts).i(static_cast<int>(indices.size()));
    for (int k = 0; k < 6; ++k)
        r.f(0);
    // With three positions this writes 100 100 100 101 101 101 102 102 102, so every float in a
    // vertex buffer shows which stream element it came from.
    for (int e = 0; e < positions * 3; ++e)
        r.f(100.0f + e / 3);
    for (int e = 0; e < normals * 3; ++e)
        r.f(200.0f + e / 3);
    // Texture coordinates have two floats each, hence e / 2.
    for (int e = 0; e < texcoords * 2; ++e)
        r.f(300.0f + e / 2);
    for (int v : indices)
        r.i(v);
    return r.b;
}

// version 1, the mesh records, no textures or materials, the light records, the nodes.
std::string rawScene(int meshCount, const std::string& meshes, int lightCount, const std::string& lights,
                     int nodeCount, const std::string& nodes) {
    // The counts are passed apart from the record bytes, so a test can claim more or fewer records
    // than it supplies.
    Raw r;
    r.i(1).i(meshCount);
    r.b += meshes;
    // Texture and material counts of zero, then the light count.
    r.i(0).i(0).i(lightCount);
    r.b += lights;
    r.i(nodeCount);
    r.b += nodes;
    return r.b;
}

// Mesh node: node id, type 1, mesh id 1, parent id, name, identity matrix and a final zero; the
// tests pass parent 0 for a node with no parent.
std::string meshNode(unsigned id, unsigned parent, const std::string& name) {
    Raw r;
    r.i(id).i(1).i(1).i(parent).s(name).identity().i(0);
    return r.b;
}

class SceneLoaderTest : public ResourceDirTest {
protected:
    // The base setup must succeed first so `dir` exists. The GL window provides the context the
    // loader needs to create buffers. The global texture list is emptied because loads add to it
    // and the texture test counts its entries.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ResourceDirTest::SetUp());
        ASSERT_TRUE(GLWindow::open());
        KRVDemosys::TextureList.clear();
    }
    void TearDown() override {
        // Cleared again so entries added by this test do not reach the next one.
        KRVDemosys::TextureList.clear();
        ResourceDirTest::TearDown();
    }

    // Writes `bytes` as resources/objects/<name> and loads it; the loader stays for inspection.
    std::unique_ptr<KRVScene> load(const std::string& bytes, const std::string& name = "test.vbo") {
        // Each call replaces the loader, so getErrorMessage and getVBOByID afterwards refer to the
        // latest load. The caller owns the returned scene, and null means the file was refused.
        dir.write("resources/objects/" + name, bytes);
        loader = std::make_unique<KRVSceneLoader>("resources/objects/" + name);
        return std::unique_ptr<KRVScene>(loader->loadScene());
    }

    std::unique_ptr<KRVSceneLoader> loader;
};

std::vector<float> vertexData(VBO* vbo) {
    // The float count is vertices times stride in bytes, divided by four; for example, 3 vertices
    // of stride 20 give 15 floats.
    std::vector<float> out(static_cast<std::size_t>(vbo->getVertexCount() * vbo->getStride() / 4));
    vbo->bindBuffers();
    // Reads from whatever buffer bindBuffers left bound to GL_ARRAY_BUFFER, before releaseBuffers
    // is called.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(out.size() * 4), out.data());
    vbo->releaseBuffers();
    return out;
}

// A scene with every kind of record, small enough to cut at every length.
SceneWriter everything() {
    // Returned by value so a test can add more records before taking the bytes.
    SceneWriter s;
    Mesh tri;
    // The triangle has no normals, so the file also holds a mesh without a normal stream.
    tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    tri.texcoords = {{0, 0}, {1, 0}, {0, 1}};
    tri.indices = {0, 1, 2};
    auto flat = s.mesh("Tri", tri);
    auto quad = s.mesh("Quad", plane(2, 2));
    auto& red = s.material("Red").colour(1, 0, 0).texture(s.texture("red.png"));
    auto& group = s.group("Group").at(0, 1, 0);
    s.object("A", flat, red).parent(group);
    s.object("B", quad).at(1, 2, 3);
    s.pointLight("Point", {1, 1, 0}, 5).at(0, 3, 0);
    s.coneLight("Spot", {1, 1, 1}, 10, 60).at(0, 5, 0);
    s.directionalLight("Sun", {0.5f, 0.5f, 0.5f});
    s.camera("Camera").at(0, 2, 10).lookAt(0, 0, 0);
    return s;
}

}  // namespace

TEST_F(SceneLoaderTest, DeindexesStreamsIntoInterleavedRecordsWhateverTheSlots) {
    // Positions and texture coordinates only, slots 0 and 1: 6 indices are 3 corners of 5 floats.
    auto scene = load(rawScene(1, rawMesh(3, 0, 0, 0, 2, 1, {2, 1, 0, 0, 1, 1}), 0, "", 1, meshNode(1, 0, "O")));
    ASSERT_TRUE(scene) << loader->getErrorMessage();
    VBO* vbo = loader->getVBOByID(1);
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(3, vbo->getVertexCount());
    EXPECT_EQ(20, vbo->getStride());
    // Two streams, so each corner takes two indices in slot order: (position 2, texcoord 1),
    // (position 0, texcoord 0), (position 1, texcoord 1). That gives 102 102 102 301 301, then 100
    // 100 100 300 300, then 101 101 101 301 301, with a stride of 20 bytes for 3 + 2 floats.
    EXPECT_EQ((std::vector<float>{102, 102, 102, 301, 301, 100, 100, 100, 300, 300, 101, 101, 101, 301, 301}),
              vertexData(vbo));

    // Texture coordinates in slot 0 and positions in slot 2 still land where the buffer reads them.
    scene = load(rawScene(1, rawMesh(2, 2, 0, 0, 2, 0, {1, 0, 0, 1, 1, 1}), 0, "", 1, meshNode(1, 0, "O")));
    ASSERT_TRUE(scene) << loader->getErrorMessage();
    // Now slot 0 is the texture coordinate and slot 2 the position, so the corners are (tc 1, pos
    // 0), (tc 0, pos 1), (tc 1, pos 1). The buffer still puts the position first in each record.
    EXPECT_EQ((std::vector<float>{100, 100, 100, 301, 301, 101, 101, 101, 300, 300, 101, 101, 101, 301, 301}),
              vertexData(loader->getVBOByID(1)));
}

TEST_F(SceneLoaderTest, BuildsTheSceneTheWriterDescribed) {
    SceneWriter s = everything();
    auto ball = s.mesh("Ball", sphere(1, 8, 6));
    // This object is written before its parent group exists, so its node comes earlier in the file
    // than the parent's node.
    auto& late = s.object("", ball);           // unnamed, parent comes later in the file
    auto& parent = s.group("Parent").at(5, 0, 0);
    late.parent(parent);
    // Mesh 42 is never written. The loader prints an error and leaves the object empty, but it
    // still accepts the file.
    s.object("Unmeshed", MeshRef{42});
    // A parent id that names no node also leaves the file accepted, and the object ends up with no
    // parent.
    s.object("Orphan", ball).parentId = 9999;  // names no node

    // Standard output is captured so the missing-mesh message can be checked.
    testing::internal::CaptureStdout();
    auto scene = load(s.bytes());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(scene) << loader->getErrorMessage();
    EXPECT_TRUE(loader->isValid());
    EXPECT_NE(std::string::npos, log.find("ERROR : Cannot find mesh 42"));

    // Objects in ascending node id; unnamed reads as "Object"; linking waits for every node.
    KRVObject* object = scene->getObjectByName("Object");
    // The unnamed object gets its parent even though the parent's node came later, so parents are
    // linked only after all nodes are read.
    EXPECT_EQ(scene->getObjectByName("Parent"), object->getParent());
    EXPECT_EQ(object, scene->getObjectByName("Parent")->getChild(0));
    EXPECT_EQ(nullptr, scene->getObjectByName("Orphan")->getParent());
    EXPECT_TRUE(scene->getObjectByName("Unmeshed")->IsEmpty());
    EXPECT_EQ(scene->getObjectByName("Group"), scene->getObjectByName("A")->getParent());
    // Neighbouring objects are checked pairwise for strictly ascending unique ids.
    for (int i = 1; i < scene->countObjects(); ++i)
        EXPECT_LT(scene->getObject(i - 1)->getUniqueID(), scene->getObject(i)->getUniqueID());

    // Materials with their texture name, lights with their records' parameters, the camera.
    KRVMaterial* red = scene->getMaterialByName("Red");
    EXPECT_EQ(V3(1, 0, 0), red->getDiffuse());
    EXPECT_EQ("red.png", red->getDiffuseMap());
    EXPECT_EQ(red, scene->getObjectByName("A")->getMaterial());
    KRVLight* spot = scene->getLightByName("Spot");
    EXPECT_EQ(KRVLight::CONE, static_cast<int>(spot->getType()));
    EXPECT_FLOAT_EQ(60, spot->coneAngle);
    EXPECT_EQ(V3(0, 5, 0), spot->getPosition());
    EXPECT_EQ((Vector<float, 4>(1, 1, 0, 1)), scene->getLightByName("Point")->getColor());
    EXPECT_EQ(KRVLight::DIRECTIONAL, static_cast<int>(scene->getLightByName("Sun")->getType()));
    // Element 14 is the z translation in a column-major matrix, here taken from at(0, 2, 10).
    EXPECT_FLOAT_EQ(10, scene->GetCamera("Camera")->getMatrixRef()[14]);

    // Box and draw groups are ready: the orphan ball reaches x = -1, the one under Parent x = 6.
    EXPECT_FLOAT_EQ(-1, scene->getBBoxMin().x);
    // The ball has radius 1: the orphan at the origin spans x from -1, and the copy under Parent
    // at x = 5 reaches x = 6.
    EXPECT_FLOAT_EQ(6, scene->getBBoxMax().x);
    // One draw group for each mesh buffer in use (triangle, plane, ball); Unmeshed adds none.
    EXPECT_EQ(3u, scene->getDrawGroups().size());
    // Mesh 3 is the ball, drawn by both the unnamed object and the orphan.
    EXPECT_EQ(2u, scene->getDrawGroups().at(loader->getVBOByID(3))->getObjects().size());
}

TEST_F(SceneLoaderTest, LightsAreFoundByRecordIdPlacedOrNot) {
    Raw records, node;
    // Two light records: id 7 of type 3 and id 9 of type 1. Each has three colour floats, a radius
    // (10 and 20), and two more floats.
    records.i(7).i(3).f(1).f(0).f(0).f(10).f(0).f(45).i(9).i(1).f(0).f(1).f(0).f(20).f(0).f(30);
    // Light node: node id 5, type 3, light id 7, parent 0, then name, matrix and a closing zero.
    // Light 9 gets no node.
    node.i(5).i(3).i(7).i(0).s("Placed").identity().i(0);
    auto scene = load(rawScene(0, "", 2, records.b, 1, node.b));
    ASSERT_TRUE(scene) << loader->getErrorMessage();
    // The placed light is the same object that the loader keeps under its record id.
    EXPECT_EQ(scene->getLightByName("Placed"), loader->getLightByID(7));
    KRVLight* unplaced = loader->getLightByID(9);
    ASSERT_NE(nullptr, unplaced);
    EXPECT_EQ(KRVLight::CONE, static_cast<int>(unplaced->getType()));
    EXPECT_FLOAT_EQ(20, unplaced->radius);
    EXPECT_EQ(1u, scene->getLightMap().size());  // only placed lights are in the scene
    // No light record has id 8.
    EXPECT_EQ(nullptr, loader->getLightByID(8));
}

TEST_F(SceneLoaderTest, ScenesShareTextureEntriesByFile) {
    // A predefined entry for red.png under a different name, with mipmapping off.
    KRVDemosys::TextureList.push_back({"defined_red", "red.png", GL_TEXTURE_2D, false});
    SceneWriter first;
    first.material("M").texture(first.texture("red.png"));
    first.material("N").texture(first.texture("blue.png"));
    SceneWriter second;
    second.material("M").texture(second.texture("blue.png"));

    // Both loads go through the shared global list: a adds an entry for blue.png, and b reuses it,
    // so there are only two entries.
    auto a = load(first.bytes(), "a.vbo");
    ASSERT_TRUE(a) << loader->getErrorMessage();
    auto b = load(second.bytes(), "b.vbo");
    ASSERT_TRUE(b) << loader->getErrorMessage();

    ASSERT_EQ(2u, KRVDemosys::TextureList.size());
    EXPECT_TRUE(KRVDemosys::TextureList[0].mipmap) << "a scene's use switches mipmapping on";
    EXPECT_EQ("blue.png", KRVDemosys::TextureList[1].name);
    // A material that reuses a predefined entry reports the entry's name, not the file name.
    EXPECT_EQ("defined_red", a->getMaterialByName("M")->getDiffuseMap());
    EXPECT_EQ("blue.png", b->getMaterialByName("M")->getDiffuseMap());
}

TEST_F(SceneLoaderTest, MissingFileAndOtherVersionsAreRefused) {
    // Constructed directly, with no file written under this name.
    KRVSceneLoader missing("resources/objects/none.vbo");
    EXPECT_EQ(nullptr, missing.loadScene());
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ("Object 'resources/objects/none.vbo' not found", missing.getErrorMessage());

    std::string bytes = everything().bytes();
    // The version is the first field and little-endian, so byte 0 is its low byte.
    bytes[0] = 2;
    EXPECT_EQ(nullptr, load(bytes));
    EXPECT_FALSE(loader->isValid());
    EXPECT_EQ("Invalid object version in file 'resources/objects/test.vbo', File version states version 2. "
              "Expected version 1.",
              loader->getErrorMessage());
}

TEST_F(SceneLoaderTest, InconsistentFilesAreRefusedWithTheirProblem) {
    // Three positions in slot 0 and one triangle: a valid mesh record that several cases reuse.
    const std::string good = rawMesh(3, 0, 0, 0, 0, 0, {0, 1, 2});
    Raw light;
    // Light record with id 7; the light node below names light 8, which does not exist.
    light.i(7).i(3).f(1).f(1).f(1).f(10).f(0).f(45);
    Raw lightNode;
    lightNode.i(5).i(3).i(8).i(0).s("L").identity().i(0);
    Raw unknownNode;
    unknownNode.i(5).i(7);
    // Zero bytes after the type, so the record does not simply end early.
    unknownNode.b += std::string(80, '\0');
    std::string hugePositions = good;
    // The id takes bytes 0 to 3 and "M" with its zero byte takes 4 and 5, so byte 9 is the high
    // byte of the position count. The count then claims over two billion positions that the file
    // cannot hold.
    hugePositions[9] = '\x7f';  // position count 0x7f000003
    Raw groups;
    // Group nodes carry no record id: G1 (id 1) has parent 2 and G2 (id 2) has parent 1, so each
    // is its own ancestor.
    groups.i(1).i(0).i(2).s("G1").identity().i(2).i(0).i(1).s("G2").identity();
    // version, no meshes or textures, then the given materials, no lights or nodes.
    auto materials = [](std::vector<std::pair<int, std::string>> records) {
        Raw r;
        r.i(1).i(0).i(0).i(static_cast<long long>(records.size()));
        for (auto& [id, name] : records) {
            r.i(id).s(name);
            for (int k = 0; k < 12; ++k)
                r.f(1);
            // Each material record: id, name, twelve floats of 1, then the float 10 and the
            // integer -1.
            r.f(10).i(-1);
        }
        // Light and node counts of zero.
        r.i(0).i(0);
        return r.b;
    };
    auto lightOfType = [](int type) {
        Raw r;
        // Same fields as the light above, with only the type changed; type 3 is accepted in the
        // duplicate-name case, while 0 and 4 are refused.
        r.i(7).i(type).f(1).f(1).f(1).f(10).f(0).f(45);
        return r.b;
    };
    Raw twoLightNodes;
    // Two nodes (ids 5 and 6) both place light 7 under the name L.
    twoLightNodes.i(5).i(3).i(7).i(0).s("L").identity().i(0).i(6).i(3).i(7).i(0).s("L").identity().i(0);
    Raw twoCameras;
    // Two camera nodes of type 2, both named C.
    twoCameras.i(5).i(2).i(0).i(0).s("C").identity().i(0).i(6).i(2).i(0).i(0).s("C").identity().i(0);
    Raw negativeCount;
    // Version 1, then a mesh count of -1, written as four 0xff bytes.
    negativeCount.i(1).i(-1);

    struct Case {
        const char* name;
        std::string bytes;
        // A substring that the error message must contain.
        const char* problem;
    } cases[] = {
        {"mesh count past the data", rawScene(1000, good, 0, "", 0, ""), "the file claims 1000 mesh records"},
        {"stream count past the data", rawScene(1, hugePositions, 0, "", 0, ""), "needs"},
        {"index past its stream", rawScene(1, rawMesh(3, 0, 0, 0, 0, 0, {0, 1, 3}), 0, "", 0, ""),
         "position index 3 at corner 2, past its 3 positions"},
        {"no stream", rawScene(1, rawMesh(0, 0, 0, 0, 0, 0, {}), 0, "", 0, ""), "has no stream"},
        {"indices not a multiple of the stride", rawScene(1, rawMesh(3, 0, 0, 0, 3, 1, {0, 0, 1, 1, 2}), 0, "", 0, ""),
         "5 indices, not a multiple of its 2 streams"},
        {"corners not triangles", rawScene(1, rawMesh(3, 0, 0, 0, 0, 0, {0, 1}), 0, "", 0, ""), "not whole triangles"},
        {"two streams in one slot", rawScene(1, rawMesh(3, 0, 3, 0, 0, 0, {0, 0, 1, 1, 2, 2}), 0, "", 0, ""),
         "the same slot"},
        {"light node naming no light", rawScene(0, "", 1, light.b, 1, lightNode.b), "names light 8"},
        {"unknown node type", rawScene(0, "", 0, "", 1, unknownNode.b), "unknown type 7"},
        {"parents in a circle", rawScene(0, "", 0, "", 2, groups.b), "is its own ancestor"},
        {"two objects of one name", rawScene(1, good, 0, "", 2, meshNode(1, 0, "X") + meshNode(2, 0, "X")),
         "two objects are named 'X'"},
        {"material id past the table", materials({{300, "Mat"}}), "has id 300"},
        {"two materials of one name", materials({{1, "Mat"}, {2, "Mat"}}), "has the name of an earlier material"},
        {"negative record count", negativeCount.b, "negative mesh count -1"},
        {"index slot past 2", rawScene(1, rawMesh(3, 3, 0, 0, 0, 0, {0, 1, 2}), 0, "", 0, ""), "in slot 3"},
        {"no positions", rawScene(1, rawMesh(0, 0, 3, 0, 0, 0, {0, 1, 2}), 0, "", 0, ""), "has no positions"},
        {"one mesh id twice", rawScene(2, good + good, 0, "", 0, ""), "reuses the id of an earlier mesh"},
        {"light type 0", rawScene(0, "", 1, lightOfType(0), 0, ""), "has the unknown type 0"},
        {"light type 4", rawScene(0, "", 1, lightOfType(4), 0, ""), "has the unknown type 4"},
        {"one object id twice", rawScene(1, good, 0, "", 2, meshNode(1, 0, "X") + meshNode(1, 0, "Y")),
         "reuses the id of an earlier object"},
        {"two lights of one name", rawScene(0, "", 1, lightOfType(3), 2, twoLightNodes.b),
         "has the name of an earlier light, 'L'"},
        {"two cameras of one name", rawScene(0, "", 0, "", 2, twoCameras.b), "has the name of an earlier camera, 'C'"},
        {"bytes after the last node", rawScene(1, good, 0, "", 0, "") + "x", "1 unexpected bytes"},
    };
    // Every case must fail the same way: no scene, an invalid loader, and a message that quotes
    // the file path and states the problem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, load(c.bytes));
        EXPECT_FALSE(loader->isValid());
        const std::string message = loader->getErrorMessage();
        EXPECT_NE(std::string::npos, message.find("'resources/objects/test.vbo'")) << message;
        EXPECT_NE(std::string::npos, message.find(c.problem)) << message;
    }
}

TEST_F(SceneLoaderTest, EveryTruncationIsRefused) {
    const std::string whole = everything().bytes();
    // The whole file loads, so each failure below comes from the cut alone.
    ASSERT_TRUE(load(whole)) << loader->getErrorMessage();
    // Every prefix, from the empty file up to one byte short.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // Cleared for each attempt, so texture entries from a failed earlier attempt cannot affect
        // this one.
        KRVDemosys::TextureList.clear();
        testing::internal::CaptureStdout();
        auto scene = load(whole.substr(0, length));
        // The captured log is thrown away; only the refusal and its message are checked.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, scene) << "cut at " << length;
        // Only the path is required here, not the quoted form or a specific problem.
        EXPECT_NE(std::string::npos, loader->getErrorMessage().find("resources/objects/test.vbo")) << length;
    }
}
