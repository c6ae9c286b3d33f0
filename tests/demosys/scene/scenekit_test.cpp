// The mesh builders and the scene writer's handles: every shape faces the way its normals say,
// with unit normals, texture coordinates for every corner and the advertised size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/scenekit/Mesh.h"
#include "tools/scenekit/SceneWriter.h"

using namespace scenekit;

namespace {

// Every triangle's winding agrees with its corners' normals (counter-clockwise seen from the side
// they face), normals are unit length, and no index runs past the vertices.
testing::AssertionResult wellFormed(const Mesh& m) {
    if (m.normals.size() != m.positions.size() || m.texcoords.size() != m.positions.size())
        return testing::AssertionFailure() << "streams of different lengths";
    for (const V3& n : m.normals)
        if (std::fabs(n.length() - 1) > 1e-3f)
            return testing::AssertionFailure() << "normal of length " << n.length();
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const unsigned a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        if (std::max({a, b, c}) >= m.positions.size())
            return testing::AssertionFailure() << "index past the vertices";
        const V3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (face.length() < 1e-9f)
            continue;  // a pole's sliver has no direction
        if (face.dot(m.normals[a] + m.normals[b] + m.normals[c]) <= 0)
            return testing::AssertionFailure() << "triangle " << t / 3 << " faces away from its normals";
    }
    return testing::AssertionSuccess();
}

}  // namespace

TEST(SceneKitMesh, ShapesFaceTheirNormalsAndHaveTheirSize) {
    struct Case {
        const char* name;
        Mesh mesh;
        int triangles;
        V3 lo, hi;
        // A point and the way the surface there must face.
        V3 probe, outward;
    } cases[] = {
        {"box", box(2, 4, 6), 12, {-1, -2, -3}, {1, 2, 3}, {0, 2, 0}, {0, 1, 0}},
        {"sphere", sphere(2, 16, 8), 256, {-2, -2, -2}, {2, 2, 2}, {2, 0, 0}, {1, 0, 0}},
        {"cylinder", cylinder(1, 4, 12), 24 + 24, {-1, -2, -1}, {1, 2, 1}, {0, 2, 0}, {0, 1, 0}},
        {"tube", tube(3, 10, 12, 2), 48, {-3, -5, -3}, {3, 5, 3}, {3, 0, 0}, {-1, 0, 0}},
        {"torus", torus(5, 1, 24, 12), 576, {-6, -1, -6}, {6, 1, 6}, {6, 0, 0}, {1, 0, 0}},
        {"disk", disk(2, 16), 16, {-2, 0, -2}, {2, 0, 2}, {0, 0, 0}, {0, 1, 0}},
        {"plane", plane(4, 2, 3, 1, 4, 2), 16, {-2, 0, -1}, {2, 0, 1}, {0, 0, 0}, {0, 1, 0}},
        {"room", flipped(box(2, 2, 2)), 12, {-1, -1, -1}, {1, 1, 1}, {0, -1, 0}, {0, 1, 0}},
        {"moved", transformed(disk(1), Matrix<float, 4, 4, 16>::translation({0, 5, 0}) *
                                           Matrix<float, 4, 4, 16>::rotationX(3.1415927f)),
         24, {-1, 5, -1}, {1, 5, 1}, {0, 5, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(wellFormed(c.mesh));
        EXPECT_EQ(c.triangles, c.mesh.triangleCount());
        V3 lo, hi;
        c.mesh.bounds(lo, hi);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.lo[i], lo[i], 1e-4f);
            EXPECT_NEAR(c.hi[i], hi[i], 1e-4f);
        }
        // One of the vertices nearest the probe (a box corner belongs to three faces) has the
        // expected normal.
        float nearest = 1e9f;
        for (const V3& p : c.mesh.positions)
            nearest = std::min(nearest, (p - c.probe).length());
        bool facing = false;
        for (std::size_t v = 0; v < c.mesh.positions.size(); ++v)
            if ((c.mesh.positions[v] - c.probe).length() < nearest + 1e-4f)
                facing = facing || c.mesh.normals[v].dot(c.outward) > 0.9f;
        EXPECT_TRUE(facing);
    }
}

TEST(SceneKitWriter, HandlesComposeTransformsAndShareTextures) {
    SceneWriter s;
    EXPECT_EQ(s.texture("a.png").id, s.texture("a.png").id);
    EXPECT_NE(s.texture("a.png").id, s.texture("b.png").id);
    Node& n = s.group("G").at(1, 2, 3).rotate(0, 90, 0).scale(2);
    const auto m = n.localMatrix();
    // Scale, then rotation, then translation: x goes to -2z, shifted.
    const V3 x = m.transformVector({1, 0, 0}) + m.getTranslation();
    EXPECT_NEAR(1, x.x, 1e-5f);
    EXPECT_NEAR(2, x.y, 1e-5f);
    EXPECT_NEAR(1, x.z, 1e-5f);
    // A camera looks down its -Z at the target.
    Node& cam = s.camera("C").at(0, 0, 10).lookAt(0, 0, 0);
    const auto c = cam.localMatrix();
    EXPECT_NEAR(1, c[10], 1e-5f);  // third column +Z: it looks along -Z
    EXPECT_NEAR(10, c[14], 1e-5f);
    // Handles stay valid while more is added.
    for (int i = 0; i < 100; ++i)
        s.group("More" + std::to_string(i));
    EXPECT_EQ("G", n.name);
}
