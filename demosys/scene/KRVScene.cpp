/*
 * Keeps a scene's objects and named parts and runs the per-frame walks over them. AddObject keeps
 * three views of the objects in step: the list, the name index and the roots. RemoveObject moves
 * an object into a separate list so the destructor still deletes it. calcGlobalData walks from the
 * roots using the root matrix. drawInstanced draws the groups made by buildSmartDrawList, which
 * must be rebuilt after the object list changes. Name lookups go through one helper that asserts
 * the name is present.
 */
#include "demosys/scene/KRVScene.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>
#include <set>

#include "demosys/animation/KRVAnimation.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/DebugLines.h"
#include "demosys/scene/KRVCamera.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVObjectGroup.h"

namespace {

// The file tag passed to every assertion here.
const char* const kFile = "demosys/KRVScene";
// The number of fixed-function light slots enableLights fills.
const int kFixedFunctionLights = 4;

template <class T>
T* found(const std::map<std::string, T*>& map, const std::string& name) {
    auto it = map.find(name);
    // A miss stops the program through the assertion; a hit returns the stored pointer, which
    // AddCamera and the other add methods do not check for null.
    if (it == map.end())
        KRV_ASSERT(0, kFile);
    return it->second;
}

// Deletes every distinct value (an object may sit under two names).
template <class T>
void deleteEach(const std::vector<T*>& values) {
    // The set records pointers already deleted, so a value listed twice is deleted once.
    std::set<T*> seen;
    for (auto value : values)
        if (seen.insert(value).second)
            delete value;
}

template <class T>
std::vector<T*> valuesOf(const std::map<std::string, T*>& map) {
    std::vector<T*> out;
    for (auto& entry : map)
        out.push_back(entry.second);
    return out;
}

}  // namespace

KRVScene::KRVScene() = default;

KRVScene::~KRVScene() {
    // The list and the removed objects are joined so each owned object is deleted once.
    std::vector<KRVObject*> objects = objectList;
    objects.insert(objects.end(), removed.begin(), removed.end());
    deleteEach(objects);
    deleteEach(valuesOf(cameraMap));
    deleteEach(valuesOf(animationMap));
    deleteEach(valuesOf(materialMap));
    deleteEach(valuesOf(lightMap));
    // Meshes go last, after the objects that referred to them. The draw groups are destroyed with
    // the members afterwards.
    deleteEach(meshes);
}

void KRVScene::AddObject(KRVObject* obj) {
    KRV_ASSERT(obj != NULL, kFile);
    // A duplicate name asserts before any container is touched.
    KRV_ASSERT(!objectExists(obj->getName()), kFile);
    objectList.push_back(obj);
    objectMap[obj->getName()] = obj;
    // Root status is decided here from the parent pointer; setting a parent later does not update
    // the roots.
    if (!obj->getParent())
        rootList.push_back(obj);
    // Re-adding a removed object takes it out of the removed list, so the destructor cannot reach
    // it twice.
    removed.erase(std::remove(removed.begin(), removed.end(), obj), removed.end());
}

void KRVScene::RemoveObject(KRVObject* obj) {
    KRV_ASSERT(obj != NULL, kFile);
    auto named = objectMap.find(obj->getName());
    // The name entry is dropped only if it points to this object, so an object registered under
    // the same name survives.
    if (named != objectMap.end() && named->second == obj)
        objectMap.erase(named);
    auto listed = std::find(objectList.begin(), objectList.end(), obj);
    if (listed != objectList.end()) {
        objectList.erase(listed);
        // The object goes into removed only if it was listed, so removing it twice adds it once.
        removed.push_back(obj);
    }
}

void KRVScene::AddCamera(std::string name, KRVCamera* camera) {
    if (cameraExists(name))
        KRV_ASSERT(0, kFile);
    cameraMap[name] = camera;
}

void KRVScene::addLight(std::string name, KRVLight* light) {
    KRV_ASSERT(!lightExists(name), kFile);
    lightMap[name] = light;
}

void KRVScene::addMaterial(std::string name, KRVMaterial* material) {
    KRV_ASSERT(!materialExists(name), kFile);
    materialMap[name] = material;
}

void KRVScene::AddAnimation(std::string name, KRVAnimation* a) {
    if (animationExists(name))
        KRV_ASSERT(0, kFile);
    animationMap[name] = a;
    // An object wins over a camera of the same name. The curves are stored, and so deleted with
    // the scene, even when neither exists.
    if (objectExists(name))
        objectMap[name]->setAnimation(a);
    else if (cameraExists(name))
        cameraMap[name]->setAnimation(a);
}

void KRVScene::ApplyTimer(std::string name, KRVAnimTimer* t) {
    // Unlike the lookups, an absent name is ignored silently.
    if (objectExists(name))
        objectMap[name]->setAnimTimer(t);
}

void KRVScene::addMesh(VBO* mesh) {
    meshes.push_back(mesh);
}

KRVObject* KRVScene::getObjectByName(std::string name) {
    return found(objectMap, name);
}

KRVCamera* KRVScene::GetCamera(std::string name) {
    return found(cameraMap, name);
}

KRVAnimation* KRVScene::GetAnimation(std::string name) {
    return found(animationMap, name);
}

KRVMaterial* KRVScene::getMaterialByName(std::string name) {
    return found(materialMap, name);
}

KRVLight* KRVScene::getLightByName(std::string name) {
    return found(lightMap, name);
}

KRVObject* KRVScene::getObject(unsigned int i) {
    // The index is unsigned, so only the upper bound needs checking.
    if (i >= objectList.size())
        krv::assertFailed("i >= 0 && i < objectList.size()", kFile, __func__);
    return objectList[i];
}

void KRVScene::ApplyShaderInstance(ShaderInstance* s) {
    for (KRVObject* obj : objectList)
        obj->setShaderInstance(s);
}

void KRVScene::ApplyShaderInstance(KRVMaterial* m, ShaderInstance* s) {
    // Matching is by pointer, so only objects sharing this exact material instance change.
    for (KRVObject* obj : objectList)
        if (obj->getMaterial() == m)
            obj->setShaderInstance(s);
}

void KRVScene::ApplyShaderInstance(std::string name, ShaderInstance* s) {
    auto it = objectMap.find(name);
    KRVObject* obj = it == objectMap.end() ? NULL : it->second;
    KRV_ASSERT(obj != NULL, kFile);
    obj->setShaderInstance(s);
}

KRVObject* KRVScene::cloneObjectsRecursive(KRVObject* source, std::string name, KRVObject* parent) {
    // The name must be new or AddObject asserts. "tree" gives children "tree_c0" and "tree_c1",
    // and a grandchild "tree_c0_c0".
    KRVObject* copy = source->clone(name);
    if (parent)
        copy->setParent(parent);
    // Added before its children, which get this copy as parent and so do not become roots.
    AddObject(copy);
    for (int i = 0; i < source->countChildren(); ++i)
        copy->setChild(cloneObjectsRecursive(source->getChild(i), name + "_c" + std::to_string(i), copy), i);
    return copy;
}

void KRVScene::calcGlobalData(float time) {
    for (KRVObject* root : rootList)
        root->calcGlobalDataRecursive(time, rootMatrix);
}

void KRVScene::calcGlobalLightData(Matrix<float, 4, 4, 16> view) {
    for (auto& entry : lightMap)
        entry.second->calcGlobal(view);
}

void KRVScene::drawInstanced() {
    // The map is ordered by mesh pointer, so the drawing order carries no meaning.
    for (auto& entry : drawGroups)
        entry.second->draw();
}

void KRVScene::draw(float time, bool wireframe) {
    for (KRVObject* root : rootList)
        root->drawRecursive(time, false, wireframe ? 1 : 0, false);
}

void KRVScene::draw(bool noShader) {
    // Draws at time 0 with solid meshes; with noShader the caller must have bound a shader.
    for (KRVObject* root : rootList)
        root->drawRecursive(0.0f, false, 0, noShader);
}

void KRVScene::draw(float time, bool force, bool wireframe) {
    for (KRVObject* root : rootList)
        root->drawRecursive(time, force, wireframe ? 1 : 0, false);
}

void KRVScene::drawWireframe() {
    // Wireframe with noShader set, so the caller supplies the shader.
    for (KRVObject* root : rootList)
        root->drawRecursive(0.0f, false, 1, true);
}

void KRVScene::drawBBox() {
    for (KRVObject* root : rootList)
        root->drawBBoxRecurive();
}

void KRVScene::drawSceneBBox() {
    DebugLines::box(bboxMin, bboxMax);
}

void KRVScene::drawTranslation() {
    for (KRVObject* root : rootList)
        root->drawTranslation(root->getLocalTranslation(), 1.0f);
}

void KRVScene::drawTranslation(float time) {
    for (KRVObject* root : rootList) {
        // Overwrites the root's working matrix with its local transform at this time, replacing
        // what calcGlobalData stored.
        root->transform(time);
        root->drawTranslation(root->getGlobalTranslation(), 1.0f);
    }
}

void KRVScene::enableLights() {
    glEnable(GL_LIGHTING);
    int index = 0;
    for (auto& entry : lightMap) {
        // The index counts every light, so the fifth and each later one prints the message.
        if (index < kFixedFunctionLights)
            entry.second->enable(static_cast<unsigned int>(index));
        else
            std::cout << "Too many light sources" << std::endl;
        ++index;
    }
}

void KRVScene::disableLights() {
    glDisable(GL_LIGHTING);
    for (auto& entry : lightMap)
        entry.second->disable();
}

void KRVScene::drawLights(float size) {
    for (auto& entry : lightMap)
        entry.second->draw(size);
}

void KRVScene::calcSceneBBox() {
    // The first object with a mesh seeds the box, so earlier values never mix in; with no such
    // object they stay as they were.
    bool first = true;
    for (KRVObject* obj : objectList) {
        if (obj->IsEmpty())
            continue;
        const Vector<float, 3> lo = obj->getBBoxMin(), hi = obj->getBBoxMax();
        if (first) {
            bboxMin = lo;
            bboxMax = hi;
            first = false;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            // Per axis: x ranges [0,1] and [-2,0.5] merge into [-2,1].
            bboxMin[i] = std::min(bboxMin[i], lo[i]);
            bboxMax[i] = std::max(bboxMax[i], hi[i]);
        }
    }
}

void KRVScene::buildSmartDrawList() {
    // Clearing destroys the old groups, which drops removed objects from drawing.
    drawGroups.clear();
    for (KRVObject* obj : objectList) {
        VBO* mesh = obj->getVBO();
        if (!mesh)
            continue;
        // operator[] inserts an empty pointer the first time a mesh is seen, and the group is
        // created then.
        std::unique_ptr<KRVObjectGroup>& group = drawGroups[mesh];
        if (!group)
            group = std::make_unique<KRVObjectGroup>(mesh);
        group->addObject(obj);
    }
}

void KRVScene::mapTextureData() {
    for (KRVObject* obj : objectList)
        obj->mapTextureData();
}
