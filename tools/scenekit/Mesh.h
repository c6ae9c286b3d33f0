#pragma once
// Triangle meshes built in code, for scene files written with SceneWriter. One index per corner
// selects the same element of every stream (position, normal, texture coordinate); triangles wind
// counter-clockwise seen from the side their normals face. Y is up; builders centre their shape
// on the origin.
//
//   Mesh floor = plane(40, 40, 8, 8);                         // XZ plane facing +Y, UVs repeat 8x
//   Mesh pillar = transformed(cylinder(0.5f, 6), Matrix<float,4,4,16>::translation({0, 3, 0}));
//   Mesh room = flipped(box(20, 8, 20));                       // seen from inside
#include <vector>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

namespace scenekit {

using V2 = Vector<float, 2>;
using V3 = Vector<float, 3>;
using Mat4 = Matrix<float, 4, 4, 16>;

struct Mesh {
    std::vector<V3> positions;
    std::vector<V3> normals;     // empty, or one per position
    std::vector<V2> texcoords;   // empty, or one per position
    std::vector<unsigned> indices;  // three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Appends one vertex (normal and texture coordinate kept only when the mesh has those
    // streams or is still empty) and returns its index.
    unsigned vertex(V3 p, V3 n, V2 uv);
    void triangle(unsigned a, unsigned b, unsigned c);
    // Adds another mesh's vertices and triangles.
    void append(const Mesh& other);
    // The axis-aligned box of the positions; zero for an empty mesh.
    void bounds(V3& lo, V3& hi) const;
};

// Width along X, height along Y, depth along Z; UVs 0..1 on every face.
Mesh box(float width, float height, float depth);
// UV sphere: u around Y, v from the north pole down.
Mesh sphere(float radius, int slices = 24, int stacks = 16);
// Along Y from -height/2 to height/2; with caps the ends are closed by disks.
Mesh cylinder(float radius, float height, int slices = 24, bool caps = true);
// Open cylinder along Y (no caps), normals facing inwards: a tunnel seen from inside.
Mesh tube(float radius, float length, int slices = 24, int segments = 1);
// Ring around Y with the given radius to the tube's centre and the tube's own radius.
Mesh torus(float ringRadius, float tubeRadius, int rings = 48, int sides = 16);
// Flat disk in the XZ plane facing +Y.
Mesh disk(float radius, int slices = 24);
// Flat rectangle in the XZ plane facing +Y, split into a grid; UVs run 0..repeatU and 0..repeatV.
Mesh plane(float width, float depth, float repeatU = 1, float repeatV = 1, int divisionsX = 1,
           int divisionsZ = 1);

// The mesh seen from the other side: windings reversed and normals negated.
Mesh flipped(Mesh m);
// Positions through m, normals through its rotation part (renormalised; uniform scale expected).
Mesh transformed(Mesh mesh, const Mat4& m);

}  // namespace scenekit
