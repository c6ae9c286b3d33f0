/*
 * Turns the meshes, textures, materials and nodes described through a SceneWriter into one byte
 * string and writes it to a file. Each adder stores its item in a deque, which keeps earlier
 * elements in place so returned references stay usable, and numbers items of its kind from 1 in
 * order of creation. bytes() writes a leading 1 and then fixed sections: meshes, textures,
 * materials, light records, then every node. The put helpers write four-byte little-endian
 * integers and floats and NUL-terminated strings.
 */
#include "tools/scenekit/SceneWriter.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace scenekit {

namespace {

// Converts degrees to radians, so 90 degrees becomes about 1.5708.
const float kDegrees = 3.14159265f / 180.0f;

// Least significant byte first: 258 is written as 02 01 00 00.
void putInt(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void putInt(std::string& out, int v) {
    // Converting to uint32 wraps negative values, so -1 (no mesh, material or texture) is written
    // as ff ff ff ff.
    putInt(out, static_cast<std::uint32_t>(v));
}

void putFloat(std::string& out, float f) {
    std::uint32_t bits;
    // Copies the float's bit pattern unchanged into an integer for byte-wise output.
    std::memcpy(&bits, &f, 4);
    putInt(out, bits);
}

void putString(std::string& out, const std::string& s) {
    out += s;
    out += '\0';
}

void putMatrix(std::string& out, const Mat4& m) {
    for (int i = 0; i < 16; ++i)
        putFloat(out, m[i]);
}

// Writes any V3 (bounds, positions, normals), with an optional fourth float of 1.0.
void putColour(std::string& out, const V3& c, bool alpha) {
    for (int i = 0; i < 3; ++i)
        putFloat(out, c[i]);
    if (alpha)
        putFloat(out, 1.0f);
}

// One mesh record: position slot 0, then normal and texture coordinate in that order when
// present, each corner's index repeated once per stream.
void putMesh(std::string& out, int id, const std::string& name, const Mesh& m) {
    const bool hasNormals = !m.normals.empty(), hasTexcoords = !m.texcoords.empty();
    const int streams = 1 + (hasNormals ? 1 : 0) + (hasTexcoords ? 1 : 0);
    putInt(out, id);
    putString(out, name);
    // Each stream count is followed by its slot: positions 0, normals 1 when present, and texture
    // coordinates 2 after normals or 1 without them.
    putInt(out, static_cast<int>(m.positions.size()));
    putInt(out, 0);
    putInt(out, static_cast<int>(m.normals.size()));
    putInt(out, hasNormals ? 1 : 0);
    putInt(out, static_cast<int>(m.texcoords.size()));
    putInt(out, hasNormals ? 2 : 1);
    // Counts index entries, not corners: a box with normals and texture coordinates has 36 corners
    // and writes 108.
    putInt(out, static_cast<int>(m.indices.size()) * streams);
    V3 lo, hi;
    m.bounds(lo, hi);
    putColour(out, lo, false);
    putColour(out, hi, false);
    for (const V3& p : m.positions)
        putColour(out, p, false);
    for (const V3& n : m.normals)
        putColour(out, n, false);
    for (const V2& t : m.texcoords) {
        putFloat(out, t.x);
        putFloat(out, t.y);
    }
    // Each corner uses the same index in every stream, so the index is repeated once per stream.
    for (unsigned i : m.indices)
        for (int s = 0; s < streams; ++s)
            putInt(out, i);
}

}  // namespace

Node& Node::matrix(const Mat4& m) {
    // While rawMatrix is set, localMatrix() ignores later calls to at(), rotate() or scale().
    raw = m;
    rawMatrix = true;
    return *this;
}

Node& Node::lookAt(float x, float y, float z) {
    // The eye is the raw matrix's translation if one is set, or else the node's translation. Any
    // rotation is dropped, and scaling is kept by multiplying on the right. Because the result
    // goes through matrix(), calling at() afterwards no longer moves the node.
    const V3 eye = rawMatrix ? raw.getTranslation() : translation;
    Mat4 m = facing(V3(x, y, z) - eye);
    m.setTranslation(eye);
    return matrix(m * Mat4::scaling(scaling));
}

Mat4 Node::localMatrix() const {
    if (rawMatrix)
        return raw;
    return Mat4::translation(translation) * Mat4::rotationX(rotation.x * kDegrees) *
           Mat4::rotationY(rotation.y * kDegrees) * Mat4::rotationZ(rotation.z * kDegrees) *
           Mat4::scaling(scaling);
}

MeshRef SceneWriter::mesh(std::string name, const Mesh& m) {
    meshes.push_back({std::move(name), m});
    // The first mesh gets id 1, matching its record number in bytes(); adding the same mesh twice
    // gives two records.
    return MeshRef{static_cast<int>(meshes.size())};
}

TextureRef SceneWriter::texture(std::string file) {
    // Exact string match: "a.png", "b.png", "a.png" give ids 1, 2, 1.
    for (std::size_t i = 0; i < textures.size(); ++i)
        if (textures[i] == file)
            return TextureRef{static_cast<int>(i + 1)};
    textures.push_back(std::move(file));
    return TextureRef{static_cast<int>(textures.size())};
}

Material& SceneWriter::material(std::string name) {
    materials.emplace_back();
    Material& m = materials.back();
    m.name = std::move(name);
    m.id = static_cast<int>(materials.size());  // row 0 of the renderer's table stays background
    return m;
}

Node& SceneWriter::node(Node::Kind kind, std::string name) {
    nodes.emplace_back();
    Node& n = nodes.back();
    n.kind = kind;
    n.name = std::move(name);
    // One numbering is shared by every node kind, and it is also the number a light's light record
    // carries.
    n.id = static_cast<unsigned>(nodes.size());
    return n;
}

Node& SceneWriter::group(std::string name) {
    return node(Node::GROUP, std::move(name));
}

Node& SceneWriter::object(std::string name, MeshRef mesh) {
    Node& n = node(Node::OBJECT, std::move(name));
    n.meshId = mesh.id;
    return n;
}

Node& SceneWriter::object(std::string name, MeshRef mesh, const Material& material) {
    Node& n = object(std::move(name), mesh);
    n.materialId = material.id;
    return n;
}

Node& SceneWriter::camera(std::string name) {
    return node(Node::CAMERA, std::move(name));
}

Node& SceneWriter::pointLight(std::string name, V3 colour, float radius) {
    Node& n = node(Node::LIGHT, std::move(name));
    // Cone and directional lights start as point lights and then overwrite the type; directional
    // lights keep a radius of 0.
    n.lightType = 3;
    n.lightColour = colour;
    n.lightRadius = radius;
    return n;
}

Node& SceneWriter::coneLight(std::string name, V3 colour, float radius, float angleDegrees) {
    Node& n = pointLight(std::move(name), colour, radius);
    n.lightType = 1;
    n.coneAngle = angleDegrees;
    return n;
}

Node& SceneWriter::directionalLight(std::string name, V3 colour) {
    Node& n = pointLight(std::move(name), colour, 0);
    n.lightType = 2;
    return n;
}

std::string SceneWriter::bytes() const {
    std::string out;
    putInt(out, 1);
    putInt(out, static_cast<int>(meshes.size()));
    // Records are numbered i + 1, the same ids that mesh() handed out.
    for (std::size_t i = 0; i < meshes.size(); ++i)
        putMesh(out, static_cast<int>(i + 1), meshes[i].name, meshes[i].mesh);

    putInt(out, static_cast<int>(textures.size()));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        putInt(out, static_cast<int>(i + 1));
        putString(out, textures[i]);
        putString(out, textures[i]);
    }

    putInt(out, static_cast<int>(materials.size()));
    for (const Material& m : materials) {
        putInt(out, m.id);
        putString(out, m.name);
        putColour(out, m.ambientColour, true);
        putColour(out, m.diffuseColour, true);
        putColour(out, m.specularColour, true);
        putFloat(out, m.exponent);
        putInt(out, m.diffuseTexture);
    }

    // One light record per light node, with the node's own number.
    int lights = 0;
    // The count is written before the records, so the lights are counted in a separate pass first.
    for (const Node& n : nodes)
        lights += n.kind == Node::LIGHT ? 1 : 0;
    putInt(out, lights);
    for (const Node& n : nodes) {
        if (n.kind != Node::LIGHT)
            continue;
        putInt(out, n.id);
        putInt(out, n.lightType);
        putColour(out, n.lightColour, false);
        putFloat(out, n.lightRadius);
        putFloat(out, 0.0f);
        putFloat(out, n.coneAngle);
    }

    putInt(out, static_cast<int>(nodes.size()));
    for (const Node& n : nodes) {
        putInt(out, n.id);
        putInt(out, static_cast<int>(n.kind));
        switch (n.kind) {
        case Node::GROUP:
        case Node::OBJECT:
            // Objects put their mesh id before the parent id; groups write no mesh id.
            if (n.kind == Node::OBJECT)
                putInt(out, n.meshId);
            putInt(out, n.parentId);
            putString(out, n.name);
            putMatrix(out, n.localMatrix());
            if (n.kind == Node::OBJECT)
                putInt(out, n.materialId);
            break;
        case Node::CAMERA:
            // Cameras write zeros here and carry no parent, so parent() has no effect on them.
            putInt(out, 0);
            putInt(out, 0);
            putString(out, n.name);
            putMatrix(out, n.localMatrix());
            putInt(out, 0);
            break;
        case Node::LIGHT:
            // A light node writes its own id here, the same number as its light record above.
            putInt(out, n.id);
            putInt(out, 0);
            putString(out, n.name);
            putMatrix(out, n.localMatrix());
            putInt(out, 0);
            break;
        }
    }
    return out;
}

bool SceneWriter::save(const std::string& path, std::string* error) const {
    const std::filesystem::path target(path);
    std::error_code ec;
    // A failure to create a folder is not reported here; it surfaces when the stream fails to open
    // or write.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string data = bytes();
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    // The check comes after close(), so a failed final flush also counts as an error.
    if (!out) {
        if (error)
            *error = "Cannot write scene file '" + path + "'";
        return false;
    }
    return true;
}

// Counts each mesh record once, however many objects use it.
int SceneWriter::countTriangles() const {
    int total = 0;
    for (const MeshRecord& m : meshes)
        total += m.mesh.triangleCount();
    return total;
}

Mat4 facing(V3 direction) {
    // back becomes the matrix's Z column, so -Z faces the direction.
    V3 back = -direction;
    back.normalize();
    V3 up(0, 1, 0);
    // A nearly vertical direction would make cross(up, back) almost zero, so -Z serves as up
    // instead.
    if (std::fabs(back.dot(up)) > 0.999f)
        up = V3(0, 0, -1);
    V3 side = cross(up, back);
    side.normalize();
    // back and side are unit length and perpendicular, so their cross product is already a unit
    // vector.
    const V3 trueUp = cross(back, side);
    Mat4 m;
    for (int i = 0; i < 3; ++i) {
        m[i] = side[i];
        m[4 + i] = trueUp[i];
        m[8 + i] = back[i];
    }
    return m;
}

}  // namespace scenekit
