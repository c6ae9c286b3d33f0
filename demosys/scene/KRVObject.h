#pragma once
// One node of a scene's object hierarchy: a name, an optional mesh, material and shader instance,
// the local matrix from the scene file, a working matrix holding this frame's transform, children,
// and optional motion (translation and rotation curves with an optional own timer, or a constant
// spin).
//
// Two ways to draw:
//   - hierarchically through the GL matrix stack: drawRecursive on every root (KRVScene::draw);
//   - grouped by mesh (KRVObjectGroup, the deferred renderer's path) after KRVScene::calcGlobalData
//     has stored every object's world matrix in its working matrix. Effects may overwrite the
//     working matrix (setGlobalTranslation, setGlobalRotation) between those two steps.
//
// Owned by the scene (KRVScene::AddObject). Mesh, material, shader instance, animation and timer
// are shared, not owned: the scene, the shader cache and the effects own them. Children are
// other objects of the same scene.
#include <string>
#include <vector>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"
#include "demosys/scene/KRVMaterial.h"

class VBO;
class ShaderInstance;
class KRVAnimation;
class KRVAnimTimer;

class KRVObject {
public:
    using Mat = Matrix<float, 4, 4, 16>;

    KRVObject() = default;
    KRVObject(const KRVObject&) = delete;
    KRVObject& operator=(const KRVObject&) = delete;

    // What shader instances receive for objects that have no material.
    static KRVMaterial defaultMaterial;

    // Structure.
    void setParent(KRVObject* p) { parent = p; }
    KRVObject* getParent() const { return parent; }
    void addChild(KRVObject* c) { children.push_back(c); }
    // Overwrites slot i (filled in after clone, which makes the slots).
    void setChild(KRVObject* c, int i) { children.at(static_cast<std::size_t>(i)) = c; }
    KRVObject* getChild(int i) const { return children.at(static_cast<std::size_t>(i)); }
    int countChildren() const { return static_cast<int>(children.size()); }
    bool hasChildren() const { return !children.empty(); }
    void setParentID(unsigned int id) { parentID = id; }
    unsigned int getParentID() const { return parentID; }
    void setUniqueID(unsigned int id) { uniqueID = id; }
    unsigned int getUniqueID() const { return uniqueID; }
    void setName(std::string n) { name = std::move(n); }
    std::string getName() const { return name; }
    // True when the object has no mesh (a grouping node).
    bool IsEmpty() const { return mesh == nullptr; }

    // Parts.
    void setVBO(VBO* v) { mesh = v; }
    VBO* getVBO() const { return mesh; }
    void setMaterial(KRVMaterial* m) { material = m; }
    KRVMaterial* getMaterial() const { return material; }
    void setShaderInstance(ShaderInstance* s) { shaderInstance = s; }
    ShaderInstance* getShaderInstance() const { return shaderInstance; }
    // This node and all its descendants.
    void setShaderInstanceRecursive(ShaderInstance* s);
    void setAnimation(KRVAnimation* a) { animation = a; }
    KRVAnimation* getAnimation() const { return animation; }
    // A timer whose time replaces the frame time for this object's motion.
    void setAnimTimer(KRVAnimTimer* t) { animTimer = t; }
    KRVAnimTimer* getAnimTimer() const { return animTimer; }
    // Spin of speed degrees per time unit, scaled per axis by `axis`.
    void setConstantRotation(Vector<float, 3> axis, float speed);

    // Visibility: an invisible object hides its subtree in hierarchical drawing; grouped drawing
    // looks only at each object's own flag.
    bool isVisible() const { return visible; }
    void setVisible(bool v, bool recursive);
    void setVisibleChilden(bool v) { setVisible(v, true); }

    // Matrices: the local one from the scene file, and the working one (this frame's local
    // transform after transform(), the world transform after calcGlobalData()).
    Mat& getLocalMatrix() { return localMatrix; }
    Mat& getGlobalMatrix() { return workingMatrix; }
    Vector<float, 3> getLocalTranslation() const { return localMatrix.getTranslation(); }
    void setLocalTranslation(Vector<float, 3> t) { localMatrix.setTranslation(t); }
    Vector<float, 3> getGlobalTranslation() const { return workingMatrix.getTranslation(); }
    // Writes t into the working matrix (and the same t into every descendant's, if recursive).
    void setGlobalTranslation(Vector<float, 3> t, bool recursive);
    // Multiplies the working matrix on the right by Rz * Ry * Rx of the angles in degrees (and
    // every descendant's by the same, if recursive). Rx and Rz turn as glRotate; Ry the other way
    // (column-major element 2 is +sin, element 8 -sin).
    void setGlobalRotation(Vector<float, 3> degrees, bool recursive);
    void printLocalMatrix() const;

    // This frame's local transform into the working matrix: the curves at `time` when the object
    // has an animation (an own timer's time replaces `time`), otherwise the local matrix turned
    // by the constant spin.
    void transform(float time);
    // transform(time), then working = parent * working.
    void calcGlobalData(float time, const Mat& parent);
    // calcGlobalData, then the same for every child with this object's world matrix.
    void calcGlobalDataRecursive(float time, const Mat& parent);

    // Hierarchical drawing (see KRVScene::draw): skips invisible subtrees unless `force`; mode 0
    // draws the mesh, 1 its wireframe, anything else its bounding box; `noShader` leaves the
    // shader instances alone (the caller has bound one).
    void drawRecursive(float time, bool force, int mode, bool noShader);
    // This object alone under the current GL matrix. Without a shader instance (and unless
    // noShader) only the bounding box is drawn. An object without a mesh draws nothing.
    void draw(int mode, bool noShader);
    // Grouped drawing, between the mesh's bindBuffers and releaseBuffers: pushes the working
    // (world) matrix and draws. The instance is used only when it differs from `previous` and
    // released only when it differs from `next`, so a run of neighbours sharing it binds it once.
    void drawInstanced(ShaderInstance* previous, ShaderInstance* next);
    // As above, always using and releasing.
    void drawInstanced();
    // The use and release halves alone, with the object's material (or the default one).
    void bindShaders();
    void releaseShaders();
    // The mesh's box as lines under the current GL matrix; recursively through the subtree.
    void drawBBox();
    void drawBBoxRecurive();
    // A small axis cross of the given size at position p.
    void drawTranslation(Vector<float, 3> p, float size);

    // The mesh's box shifted by the local translations of this node and of every ancestor
    // (rotation and scale are not applied). Zero size at that point for an object without mesh.
    Vector<float, 3> getBBoxMin() const;
    Vector<float, 3> getBBoxMax() const;

    // Sets the material's diffuse texture to the pooled texture named by its diffuse map.
    void mapTextureData();

    // A new object named `name` sharing mesh, material, shader instance, parent pointer,
    // animation, timer and visibility, with as many (empty) child slots as this one; ids,
    // matrices and spin are defaults. The caller owns it until a scene adds it.
    KRVObject* clone(std::string name) const;

private:
    KRVMaterial* materialOrDefault() const { return material ? material : &defaultMaterial; }
    Vector<float, 3> ancestorTranslation() const;

    unsigned int uniqueID = 0;
    unsigned int parentID = 0;
    VBO* mesh = nullptr;
    KRVMaterial* material = nullptr;
    ShaderInstance* shaderInstance = nullptr;
    std::string name;
    KRVObject* parent = nullptr;
    KRVAnimation* animation = nullptr;
    std::vector<KRVObject*> children;
    bool visible = true;
    Mat localMatrix;
    Mat workingMatrix;
    Vector<float, 3> spinAxis;
    float spinSpeed = 0.0f;
    KRVAnimTimer* animTimer = nullptr;
};
