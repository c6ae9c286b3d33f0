/*
 * Builds indexed triangle meshes from shapes described as functions over the unit square, and
 * moves, flips and merges them. Most builders hand grid() a function giving a position, normal and
 * texture coordinate for each grid corner. grid() adds the vertices through Mesh::vertex() and
 * then two triangles per cell through Mesh::triangle(), which sets each winding from the corner
 * normals. cylinder() also uses transformed() and append() to attach its caps.
 */
#include "tools/scenekit/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace scenekit {

namespace {

const float kPi = 3.14159265f;

struct Corner {
    V3 p;
    V3 n;
    V2 uv;
};

// A (cols x rows) grid of quads over the parameter square 0..1 x 0..1. Each triangle is wound so
// that it faces the way its corners' normals point: builders state normals, not windings.
void grid(Mesh& m, int cols, int rows, const std::function<Corner(float, float)>& at) {
    // Indices are offset past the vertices already in the mesh, so several grids can share one
    // mesh, as box() does with its six faces.
    const unsigned base = static_cast<unsigned>(m.positions.size());
    // The loops add (cols+1) x (rows+1) vertices, so on closed shapes the last column repeats the
    // first point and u = 0 and u = 1 keep separate texture coordinates.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const Corner c = at(static_cast<float>(i) / cols, static_cast<float>(j) / rows);
            m.vertex(c.p, c.n, c.uv);
        }
    // Row-major: with cols = 2, corner (1, 1) is base + 4.
    auto index = [&](int i, int j) { return base + static_cast<unsigned>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            m.triangle(index(i, j), index(i, j + 1), index(i + 1, j));
            m.triangle(index(i + 1, j), index(i, j + 1), index(i + 1, j + 1));
        }
}

}  // namespace

unsigned Mesh::vertex(V3 p, V3 n, V2 uv) {
    const bool first = positions.empty();
    positions.push_back(p);
    // The first vertex always starts both streams, so after it they grow in step with positions; a
    // stream stays empty only when positions arrived without it, for example through append().
    if (first || !normals.empty())
        normals.push_back(n);
    if (first || !texcoords.empty())
        texcoords.push_back(uv);
    return static_cast<unsigned>(positions.size() - 1);
}

void Mesh::triangle(unsigned a, unsigned b, unsigned c) {
    if (!normals.empty()) {
        // Example: corners (0,0,0), (1,0,0) and (0,0,1) give a face normal of (0,-1,0). With +Y
        // corner normals the dot is negative, so b and c swap. A degenerate triangle gives a zero
        // dot and keeps its order, and a mesh without normals is never reordered.
        const V3 face = cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (face.dot(normals[a] + normals[b] + normals[c]) < 0)
            std::swap(b, c);
    }
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::append(const Mesh& other) {
    // The other mesh's indices shift by this mesh's vertex count: with 8 vertices here, its index
    // 0 becomes 8.
    const unsigned base = static_cast<unsigned>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    texcoords.insert(texcoords.end(), other.texcoords.begin(), other.texcoords.end());
    for (unsigned i : other.indices)
        indices.push_back(base + i);
}

void Mesh::bounds(V3& lo, V3& hi) const {
    // The first position seeds both corners, and an empty mesh leaves both at zero.
    lo = hi = V3();
    for (std::size_t k = 0; k < positions.size(); ++k)
        for (int i = 0; i < 3; ++i) {
            lo[i] = k == 0 ? positions[k][i] : std::min(lo[i], positions[k][i]);
            hi[i] = k == 0 ? positions[k][i] : std::max(hi[i], positions[k][i]);
        }
}

Mesh box(float width, float height, float depth) {
    const V3 half(width / 2, height / 2, depth / 2);
    Mesh m;
    // Each face: its normal axis and sign, and the two axes it spans.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // The two other axes in cyclic order, e.g. axis 0 gives a = 1 and b = 2. Each face
            // gets its own four vertices, so corners carry face normals; triangle() rewinds the
            // negative faces.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            grid(m, 1, 1, [&](float u, float v) {
                V3 p, n;
                p[axis] = sign * half[axis];
                p[a] = (u - 0.5f) * 2 * half[a];
                p[b] = (v - 0.5f) * 2 * half[b];
                n[axis] = sign;
                return Corner{p, n, V2(u, v)};
            });
        }
    return m;
}

Mesh sphere(float radius, int slices, int stacks) {
    Mesh m;
    grid(m, slices, stacks, [&](float u, float v) {
        // phi runs around Y, and theta runs from the +Y pole at v = 0 down to -Y; the unit
        // direction is the normal and, scaled by the radius, the position.
        const float phi = u * 2 * kPi, theta = v * kPi;
        const V3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        return Corner{n * radius, n, V2(u, v)};
    });
    return m;
}

Mesh disk(float radius, int slices) {
    Mesh m;
    // The centre is index 0. The loop adds slices + 1 rim vertices, the last at 2 pi repeating the
    // first with its own texture coordinate.
    const unsigned centre = m.vertex(V3(), V3(0, 1, 0), V2(0.5f, 0.5f));
    for (int i = 0; i <= slices; ++i) {
        const float phi = 2 * kPi * static_cast<float>(i) / slices;
        const float c = std::cos(phi), s = std::sin(phi);
        m.vertex(V3(radius * c, 0, radius * s), V3(0, 1, 0), V2(0.5f + 0.5f * c, 0.5f + 0.5f * s));
    }
    // With the rim angle increasing, this fan order would face -Y, so triangle() swaps it to face
    // +Y.
    for (int i = 0; i < slices; ++i)
        m.triangle(centre, centre + 1 + static_cast<unsigned>(i), centre + 2 + static_cast<unsigned>(i));
    return m;
}

Mesh cylinder(float radius, float height, int slices, bool caps) {
    Mesh m;
    grid(m, slices, 1, [&](float u, float v) {
        const float phi = u * 2 * kPi;
        const V3 n(std::cos(phi), 0, std::sin(phi));
        return Corner{V3(radius * n.x, (0.5f - v) * height, radius * n.z), n, V2(u, v)};
    });
    if (caps) {
        // The bottom disk is first turned half a turn about X so that it faces -Y, and then
        // lowered.
        m.append(transformed(disk(radius, slices), Mat4::translation(V3(0, height / 2, 0))));
        m.append(transformed(disk(radius, slices), Mat4::translation(V3(0, -height / 2, 0)) *
                                                       Mat4::rotationX(kPi)));
    }
    return m;
}

Mesh tube(float radius, float length, int slices, int segments) {
    Mesh m;
    grid(m, slices, segments, [&](float u, float v) {
        const float phi = u * 2 * kPi;
        const V3 out(std::cos(phi), 0, std::sin(phi));
        // Normals point at the axis. V runs from 0 to length/radius; for example, a length of 10
        // and a radius of 2 give 0..5.
        return Corner{V3(radius * out.x, (0.5f - v) * length, radius * out.z), -out, V2(u, v * length / radius)};
    });
    return m;
}

Mesh torus(float ringRadius, float tubeRadius, int rings, int sides) {
    Mesh m;
    grid(m, rings, sides, [&](float u, float v) {
        const float phi = u * 2 * kPi, theta = v * 2 * kPi;
        const V3 n(std::cos(theta) * std::cos(phi), std::sin(theta), std::cos(theta) * std::sin(phi));
        const V3 centre(ringRadius * std::cos(phi), 0, ringRadius * std::sin(phi));
        return Corner{centre + n * tubeRadius, n, V2(u, v)};
    });
    return m;
}

Mesh plane(float width, float depth, float repeatU, float repeatV, int divisionsX, int divisionsZ) {
    Mesh m;
    grid(m, divisionsX, divisionsZ, [&](float u, float v) {
        return Corner{V3((u - 0.5f) * width, 0, (v - 0.5f) * depth), V3(0, 1, 0), V2(u * repeatU, v * repeatV)};
    });
    return m;
}

Mesh flipped(Mesh m) {
    for (V3& n : m.normals)
        n = -n;
    // Swapping the last two corners of each triple reverses its winding; a trailing partial triple
    // is left unchanged.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        std::swap(m.indices[i + 1], m.indices[i + 2]);
    return m;
}

Mesh transformed(Mesh mesh, const Mat4& m) {
    for (V3& p : mesh.positions)
        p = m.transformVector(p) + m.getTranslation();
    for (V3& n : mesh.normals)
        n = m.transformVector(n).normalize();
    return mesh;
}

}  // namespace scenekit
