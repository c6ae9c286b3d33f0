#pragma once
// Writes scene files (the binary format KRVSceneLoader reads) from meshes, textures, materials,
// lights, cameras and objects described in code. Every add returns a handle whose setters chain,
// so a scene reads as a short program:
//
//   SceneWriter s;
//   auto ball = s.mesh("Ball", sphere(1));
//   auto& red = s.material("Red").diffuse(1, 0, 0).specular(1, 1, 1).shininess(40);
//   auto& brick = s.material("Brick").texture(s.texture("brick.png"));
//   s.object("Floor", s.mesh("Floor", plane(40, 40, 8, 8)), brick);
//   auto& ring = s.group("Ring").at(0, 2, 0);
//   for (int i = 0; i < 8; ++i)
//       s.object("Ball" + std::to_string(i), ball, red).parent(ring).at(3 * i, 0, 0);
//   s.pointLight("Point0", {1, 0.8f, 0.6f}, 12).at(0, 5, 0);
//   s.coneLight("Spot0", {1, 1, 1}, 20, 40).at(0, 10, 0);   // shines down until rotated
//   s.camera("Camera").at(0, 5, 20).lookAt(0, 0, 0);
//   s.save("resources/objects/Scene1.vbo", &error);
//
// Node transforms compose as translation * Rx * Ry * Rz * scale (rotations in degrees, applied to
// the node's own frame as glRotate would); matrix() replaces all three. Cameras look down their
// own -Z with +Y up. Ids are given in order of creation, and nodes are written in that order; a
// node's parent may be created after it. Handles stay valid for the writer's lifetime.
#include <deque>
#include <string>

#include "tools/scenekit/Mesh.h"

namespace scenekit {

struct MeshRef {
    int id = -1;
};
struct TextureRef {
    int id = -1;
};

class Material {
public:
    Material& ambient(float r, float g, float b) { ambientColour = V3(r, g, b); return *this; }
    Material& diffuse(float r, float g, float b) { diffuseColour = V3(r, g, b); return *this; }
    Material& specular(float r, float g, float b) { specularColour = V3(r, g, b); return *this; }
    // Sets ambient and diffuse alike.
    Material& colour(float r, float g, float b) { return ambient(r, g, b).diffuse(r, g, b); }
    Material& shininess(float s) { exponent = s; return *this; }
    Material& texture(TextureRef t) { diffuseTexture = t.id; return *this; }

    int id = 0;
    std::string name;
    V3 ambientColour{0.2f, 0.2f, 0.2f};
    V3 diffuseColour{0.8f, 0.8f, 0.8f};
    V3 specularColour{0.25f, 0.25f, 0.25f};
    float exponent = 10;
    int diffuseTexture = -1;
};

class Node {
public:
    enum Kind { GROUP = 0, OBJECT = 1, CAMERA = 2, LIGHT = 3 };

    Node& at(float x, float y, float z) { translation = V3(x, y, z); return *this; }
    Node& at(V3 p) { translation = p; return *this; }
    Node& rotate(float xDegrees, float yDegrees, float zDegrees) {
        rotation = V3(xDegrees, yDegrees, zDegrees);
        return *this;
    }
    Node& scale(float s) { scaling = V3(s, s, s); return *this; }
    Node& scale(float x, float y, float z) { scaling = V3(x, y, z); return *this; }
    // Replaces translation, rotation and scale.
    Node& matrix(const Mat4& m);
    // Turns the node so that its -Z points at `target` with +Y as near up as possible (cameras).
    Node& lookAt(float x, float y, float z);
    // Objects and groups only: a node of this writer, or the root level when null.
    Node& parent(const Node& p) { parentId = p.id; return *this; }
    Node& parent(const Node* p) { parentId = p ? p->id : kNoParent; return *this; }
    // Light nodes: the light's parameters.
    Node& colour(float r, float g, float b) { lightColour = V3(r, g, b); return *this; }
    Node& radius(float r) { lightRadius = r; return *this; }
    Node& angle(float degrees) { coneAngle = degrees; return *this; }

    Mat4 localMatrix() const;

    static constexpr unsigned kNoParent = 0xffffffffu;
    unsigned id = 0;
    Kind kind = GROUP;
    std::string name;
    unsigned parentId = kNoParent;
    int meshId = -1;
    int materialId = -1;
    // Lights: type 1 cone, 2 directional, 3 point (the loader's numbering).
    int lightType = 3;
    V3 lightColour{1, 1, 1};
    float lightRadius = 10;
    float coneAngle = 45;

private:
    V3 translation;
    V3 rotation;
    V3 scaling{1, 1, 1};
    bool rawMatrix = false;
    Mat4 raw;
};

class SceneWriter {
public:
    // A mesh record; the mesh's streams and indices are copied.
    MeshRef mesh(std::string name, const Mesh& m);
    // An image file (relative to the texture folder); the same file gives the same reference.
    TextureRef texture(std::string file);
    Material& material(std::string name);

    Node& group(std::string name);
    Node& object(std::string name, MeshRef mesh);
    Node& object(std::string name, MeshRef mesh, const Material& material);
    Node& camera(std::string name);
    Node& pointLight(std::string name, V3 colour, float radius);
    // Full opening angle in degrees; shines along the node's -Y until rotated (KRVLight).
    Node& coneLight(std::string name, V3 colour, float radius, float angleDegrees);
    Node& directionalLight(std::string name, V3 colour);

    // The file's bytes.
    std::string bytes() const;
    // Writes the file, creating missing folders; false with `error` set when it cannot.
    bool save(const std::string& path, std::string* error = nullptr) const;

    int countTriangles() const;

private:
    struct MeshRecord {
        std::string name;
        Mesh mesh;
    };
    Node& node(Node::Kind kind, std::string name);

    std::deque<MeshRecord> meshes;
    std::deque<std::string> textures;
    std::deque<Material> materials;
    std::deque<Node> nodes;
};

// A rotation that turns -Z towards `direction`, keeping +Y as near up as it can (+Y turns to -Z
// when the direction is straight up or down).
Mat4 facing(V3 direction);

}  // namespace scenekit
