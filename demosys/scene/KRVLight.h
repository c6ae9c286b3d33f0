#pragma once
// One light of a scene: a type, a colour, a reach (radius) and, for cone lights, an opening angle,
// placed by a matrix and oriented by three rotation angles. It is either enabled as a
// fixed-function GL light (KRVScene::enableLights) or drawn by the deferred renderer as a light
// volume with its own shader.
//
// Owned by the scene whose light map holds it (KRVScene::addLight). The shader, the cube map and
// the spot texture are not owned (pools and effects own them).
//
// Frames and volumes, which the deferred renderer and the light shaders rely on:
//   - M is the light's matrix (placement from the scene file; translation = position), R the
//     rotation angles (x, y, z degrees) applied as glRotate about X, then Y, then Z:
//     R = Rx(x) * Ry(y) * Rz(z). The light shines along -Z of M * R. The default rotation
//     (-90, 0, 0) turns that to -Y of M: straight down for an unrotated placement.
//   - calcGlobal(V) stores, with V the view (modelview) matrix:
//       cone (1):        V * M * R * S,  S = scale(w, w, radius), w = 2 * radius * tan(angle / 2)
//       point (3):       V * T(position) * scale(radius, radius, radius)
//       directional (2): V * M * R (no volume; drawn as a full-screen quad)
//   - Unit volumes: the cone is a square pyramid with its apex at the origin and its base the
//     square (+-0.5, +-0.5, -1), so a cone light of radius 10 and angle 90 degrees covers a volume
//     20 wide (across the axis, at its base) and 10 long; the cube spans -1..1, so a point
//     light's volume is 2 * radius wide. The cone's view-space axis is the normalised negative
//     third column of the global matrix, its apex the global matrix's translation.
#include <string>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

class KRVAnimation;
class Shader;
class FBOCube;
class Texture;

class KRVLight {
public:
    enum Type { CONE = 1, DIRECTIONAL = 2, POINT = 3 };

    KRVLight() = default;

    void setType(unsigned int t) { type = t; }
    unsigned int getType() const { return type; }
    // Alpha is 1 for lights read from scene files.
    void setColor(Vector<float, 4> c) { color = c; }
    Vector<float, 4> getColor() const { return color; }
    void setActive(bool a) { active = a; }
    bool isActive() const { return active; }
    void setAnim(KRVAnimation* a) { animation = a; }
    KRVAnimation* getAnim() const { return animation; }
    void setDeferredLightShader(Shader* s) { deferredLightShader = s; }
    Shader* getDeferredLightShader() const { return deferredLightShader; }
    // Whether the deferred renderer masks this light's volume with the stencil buffer.
    void setStencilCull(bool c) { stencilCull = c; }
    bool getStencilCull() const { return stencilCull; }
    void setName(std::string n) { name = std::move(n); }
    std::string getName() const { return name; }

    // Elements 12 to 14 of the matrix.
    void setPosition(Vector<float, 3> p) { matrix.setTranslation(p); }
    Vector<float, 3> getPosition() const { return matrix.getTranslation(); }
    // Euler angles in degrees (see the header comment for the order).
    void setRotation(Vector<float, 3> degrees) { rotation = degrees; }
    Vector<float, 3> getRotation() const { return rotation; }
    Matrix<float, 4, 4, 16>& getMatrixRef() { return matrix; }
    // The result of the last calcGlobal.
    const Matrix<float, 4, 4, 16>& getGlobalMatrix() const { return globalMatrix; }

    // The orientation part of the light's frame, M * R (see the header comment).
    Matrix<float, 4, 4, 16> getOrientedMatrix() const;
    // The unit direction the light shines in, in the frame of its matrix's parent (the world).
    Vector<float, 3> getDirection() const;

    // Enables GL_LIGHT0 + index with the light's colour and placement, taken through the current
    // modelview matrix (as glLightfv does); cone lights also get their direction and cut-off.
    void enable(unsigned int index);
    void disable();
    // Stores the volume matrix for the view V (see the header comment).
    void calcGlobal(Matrix<float, 4, 4, 16> view);
    // Debug view: a marker of the given size at the light's placement, with its direction.
    void draw(float size);

    // Set by the scene file and animated by the scene effects.
    float radius = 10.0f;         // reach; scales the volume
    float coneAngle = 45.0f;      // full opening angle in degrees (cone lights)
    float spotParameter = 0.0f;   // stored from the scene file; nothing reads it
    float linearAttenuation = 1.0f;
    // Point lights with a cube map: the map's framebuffer and the matrix turning world directions
    // into the map's frame. Cone lights may project a texture instead of attenuating.
    Matrix<float, 4, 4, 16> objectMatrix;
    FBOCube* cubeMap = nullptr;
    Texture* spotTexture = nullptr;

private:
    std::string name;
    unsigned int type = POINT;
    KRVAnimation* animation = nullptr;
    Shader* deferredLightShader = nullptr;
    bool stencilCull = true;
    Vector<float, 3> rotation{-90.0f, 0.0f, 0.0f};
    bool active = true;
    Vector<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    unsigned int glLight = 0;
    bool enabled = false;
    Matrix<float, 4, 4, 16> matrix;
    Matrix<float, 4, 4, 16> globalMatrix;
};
