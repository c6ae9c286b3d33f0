#pragma once
// One loaded 3D scene: its objects (a flat list in insertion order, a name index and the list of
// hierarchy roots), cameras, lights, materials and animations by name, the draw groups that let
// the objects sharing one mesh be drawn with one buffer binding, and the scene's bounding box.
//
// Built by KRVSceneLoader, pooled by resource name (DataObjectPool), adjusted by the shader cache
// (shader instances, clones, removed objects) and drawn by the deferred renderer and the scene
// effects. Maps are ordered by name, so walks over lights and materials run in name order.
//
// Ownership: the scene deletes, with itself, its objects (removed ones too), cameras, animations,
// materials, lights, the meshes handed to addMesh, and its draw groups. Duplicate names and
// lookups of absent names are programming errors: they stop the program with an assertion naming
// demosys/KRVScene.
//
//   scene->calcGlobalData(t);     // world matrices of every object
//   scene->drawInstanced();       // grouped by mesh, each object at its world matrix
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

class KRVObject;
class KRVObjectGroup;
class KRVCamera;
class KRVLight;
class KRVMaterial;
class KRVAnimation;
class KRVAnimTimer;
class ShaderInstance;
class VBO;

class KRVScene {
public:
    KRVScene();
    ~KRVScene();
    KRVScene(const KRVScene&) = delete;
    KRVScene& operator=(const KRVScene&) = delete;

    // Adding (the scene takes ownership) and finding.
    // Appends to the list, indexes by name and, when it has no parent, appends to the roots.
    void AddObject(KRVObject* obj);
    // Drops the object from the name index and the list; it stays a root (if it was one), a
    // member of its draw group until buildSmartDrawList, and owned by the scene.
    void RemoveObject(KRVObject* obj);
    void AddCamera(std::string name, KRVCamera* camera);
    void addLight(std::string name, KRVLight* light);
    void addMaterial(std::string name, KRVMaterial* material);
    // Stores the curves and gives them to the object of that name, or else to the camera of that
    // name.
    void AddAnimation(std::string name, KRVAnimation* a);
    // Gives the object of that name its own animation timer (not owned); nothing if absent.
    void ApplyTimer(std::string name, KRVAnimTimer* t);
    // The scene owns the mesh from now on (objects refer to meshes without owning them).
    void addMesh(VBO* mesh);

    KRVObject* getObjectByName(std::string name);
    KRVCamera* GetCamera(std::string name);
    KRVAnimation* GetAnimation(std::string name);
    KRVMaterial* getMaterialByName(std::string name);
    KRVLight* getLightByName(std::string name);
    bool objectExists(std::string name) const { return objectMap.count(name) != 0; }
    bool cameraExists(std::string name) const { return cameraMap.count(name) != 0; }
    bool lightExists(std::string name) const { return lightMap.count(name) != 0; }
    bool materialExists(std::string name) const { return materialMap.count(name) != 0; }
    bool animationExists(std::string name) const { return animationMap.count(name) != 0; }
    // The i-th object of the list.
    KRVObject* getObject(unsigned int i);
    int countObjects() const { return static_cast<int>(objectList.size()); }
    int countRoots() const { return static_cast<int>(rootList.size()); }
    KRVObject* getRoot(int i) const { return rootList.at(static_cast<std::size_t>(i)); }
    std::map<std::string, KRVLight*> getLightMap() const { return lightMap; }
    std::map<std::string, KRVMaterial*> getMaterialMap() const { return materialMap; }
    std::map<std::string, KRVCamera*> getCameraMap() const { return cameraMap; }

    // Shader binding: every object; every object whose material is m; the named object.
    void ApplyShaderInstance(ShaderInstance* s);
    void ApplyShaderInstance(KRVMaterial* m, ShaderInstance* s);
    void ApplyShaderInstance(std::string name, ShaderInstance* s);

    // Clones `source` as `name` and its subtree below it, the i-th child of each clone named
    // after its parent clone + "_c" + i. The clone gets `parent` when that is not null, otherwise
    // it keeps the source's parent pointer without being added to that parent's children. Every
    // clone is added to the scene. Returns the top clone.
    KRVObject* cloneObjectsRecursive(KRVObject* source, std::string name, KRVObject* parent);

    // Per frame. World matrices of every object reachable from the roots.
    void calcGlobalData(float time);
    // Every light's volume matrix for view matrix `view`, in name order (KRVLight::calcGlobal).
    void calcGlobalLightData(Matrix<float, 4, 4, 16> view);
    // Every draw group, with the world matrices of the last calcGlobalData.
    void drawInstanced();
    // Hierarchical drawing of every root through the GL matrix stack (KRVObject::drawRecursive).
    void draw(float time, bool wireframe);
    void draw(bool noShader);
    void draw(float time, bool force, bool wireframe);
    void drawWireframe();
    void drawBBox();
    void drawSceneBBox();
    void drawTranslation();
    void drawTranslation(float time);
    // Fixed-function lights: the first four in name order on GL_LIGHT0..3; each further one
    // prints "Too many light sources" and stays off.
    void enableLights();
    void disableLights();
    void drawLights(float size);

    // Preparation, after loading and after adding or removing objects.
    // The box around the boxes of every object that has a mesh; unchanged when there is none.
    void calcSceneBBox();
    // Regroups the objects that have a mesh by mesh, keeping list order within each group.
    void buildSmartDrawList();
    // Binds the materials' diffuse maps to pooled textures; once, after textures are loaded.
    void mapTextureData();

    Vector<float, 3> getBBoxMin() const { return bboxMin; }
    Vector<float, 3> getBBoxMax() const { return bboxMax; }
    Matrix<float, 4, 4, 16>& getRootMatrix() { return rootMatrix; }
    // The draw groups by mesh (their order carries no meaning).
    const std::map<VBO*, std::unique_ptr<KRVObjectGroup>>& getDrawGroups() const { return drawGroups; }

private:
    std::vector<KRVObject*> objectList;
    std::map<std::string, KRVObject*> objectMap;
    std::vector<KRVObject*> rootList;
    std::map<std::string, KRVAnimation*> animationMap;
    std::map<std::string, KRVCamera*> cameraMap;
    std::map<std::string, KRVMaterial*> materialMap;
    std::map<std::string, KRVLight*> lightMap;
    Matrix<float, 4, 4, 16> rootMatrix;
    std::map<VBO*, std::unique_ptr<KRVObjectGroup>> drawGroups;
    Vector<float, 3> bboxMin;
    Vector<float, 3> bboxMax;
    std::vector<KRVObject*> removed;  // still owned, no longer listed
    std::vector<VBO*> meshes;
};
