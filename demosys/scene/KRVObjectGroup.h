#pragma once
// The objects of a scene that share one mesh, in the scene's list order, drawn with one buffer
// binding (KRVScene::buildSmartDrawList makes them). Holds its objects and mesh without owning.
#include <vector>

class KRVObject;
class VBO;

class KRVObjectGroup {
public:
    explicit KRVObjectGroup(VBO* mesh = nullptr) : mesh(mesh) {}

    void setVBO(VBO* v) { mesh = v; }
    VBO* getVBO() const { return mesh; }
    void addObject(KRVObject* obj) { objects.push_back(obj); }
    const std::vector<KRVObject*>& getObjects() const { return objects; }

    // Binds the mesh once and draws every visible member at its world matrix, switching shader
    // instances only between visible neighbours that differ.
    void draw();

private:
    std::vector<KRVObject*> objects;
    VBO* mesh;
};
