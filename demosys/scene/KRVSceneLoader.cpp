/*
 * Reads a scene file into a new KRVScene, validating each record before using it. loadScene reads
 * a version word, then five sections in a fixed order: meshes, textures, materials, lights and
 * nodes. Each section begins with a count checked by readCount. Later sections resolve ids through
 * the maps that earlier sections filled: materials look up textures, and nodes look up meshes,
 * materials and light records. Any failure goes through fail, which stores the message and makes
 * every reader return false up the chain. buildSceneTree then links and hands over the objects,
 * and the loader's maps stay behind for the id lookups.
 */
#include "demosys/scene/KRVSceneLoader.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVCamera.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds on the steady clock, used to fill the Timings fields.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Smallest encodings of the records, for checking counts against the bytes left.
const unsigned int kMeshRecordMin = 4 + 1 + 7 * 4 + 6 * 4;
// Each term is one field of a record. For a mesh: the id, a string counted as at least one byte,
// six stream ints plus the index count, and two bounding-box vectors.
const unsigned int kTextureRecordMin = 4 + 1 + 1;
const unsigned int kMaterialRecordMin = 4 + 1 + 12 * 4 + 4 + 4;
const unsigned int kLightRecordMin = 6 * 4 + 4;
// Counts only what a type 0 node reads: id, type, parent, name and matrix. Other node types read
// more, so this is a lower bound for them.
const unsigned int kNodeRecordMin = 4 + 4 + 4 + 1 + 16 * 4;

std::string str(long long v) {
    return std::to_string(v);
}

// Clamps to zero when the offset sits at or past the end, so the unsigned subtraction cannot wrap.
std::uint64_t remaining(const File& f) {
    return f.getReadOffset() < f.getFileSize() ? f.getFileSize() - f.getReadOffset() : 0;
}

// Little-endian 32-bit words straight from the buffer; the caller has checked the length.
std::uint32_t wordAt(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies the bits through memcpy instead of casting the pointer, so unaligned data and the
// aliasing rules do not matter.
float floatAt(const unsigned char* p) {
    const std::uint32_t bits = wordAt(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void readMatrix(File& f, Matrix<float, 4, 4, 16>& m) {
    for (int i = 0; i < 16; ++i)
        m[i] = f.readFloat();
}

Vector<float, 3> readVector(File& f) {
    // x and y are read in separate declarations so the three reads happen in file order, which
    // function-argument evaluation order would not guarantee.
    const float x = f.readFloat(), y = f.readFloat();
    return Vector<float, 3>(x, y, f.readFloat());
}

// One stream of a mesh record: element count, slot within each corner's index tuple, floats per
// element, and where its elements start in the file.
struct Stream {
    const char* name;
    int count;
    // Position of this stream's index within each corner's tuple, before sorting. It must be 0 to
    // 2 and unique among the present streams.
    int slot;
    // Floats per element: 3 for positions and normals, 2 for texture coordinates.
    int width;
    const unsigned char* data = nullptr;
    // Filled in readMesh from the sorted order.
    int tuplePosition = 0;  // place among the corner's indices
    bool present() const { return count > 0; }
};

}  // namespace

KRVSceneLoader::KRVSceneLoader(std::string fileName)
    : fileName(std::move(fileName)), scene(std::make_unique<KRVScene>()) {}

KRVSceneLoader::~KRVSceneLoader() = default;

// Always returns false, so callers can write `return fail(...)` to stop parsing in the same
// statement.
bool KRVSceneLoader::fail(const std::string& problem) {
    errorMessage = "Damaged object file '" + fileName + "' : " + problem;
    valid = false;
    return false;
}

// Rejects counts the file cannot hold before any loop runs. For example, 1000 meshes need at least
// 1000 × 57 = 57000 bytes, so a file with 20000 bytes left fails here instead of allocating or
// reading past the end.
bool KRVSceneLoader::readCount(File& f, const char* what, unsigned int minimumRecordSize, int& count) {
    count = f.readInt();
    if (f.hasReadError())
        return fail(std::string("the file ends before the ") + what + " count");
    if (count < 0)
        return fail(std::string("negative ") + what + " count " + str(count));
    if (static_cast<std::uint64_t>(count) * minimumRecordSize > remaining(f))
        return fail("the file claims " + str(count) + " " + what + " records, more than the " +
                    str(static_cast<long long>(remaining(f))) + " bytes left can hold");
    return true;
}

KRVScene* KRVSceneLoader::loadScene() {
    timings = Timings();
    const Clock::time_point start = Clock::now();
    // timings.fetch covers only this call. The remaining parse time is gathered into fileRead at
    // the end.
    std::unique_ptr<File> file(KRVIO::loadFile(fileName));
    timings.fetch = secondsSince(start);
    if (!file || !file->exists()) {
        errorMessage = "Object '" + fileName + "' not found";
        valid = false;
        return nullptr;
    }
    File& f = *file;
    const int version = f.readInt();
    if (f.hasReadError()) {
        fail("the file is shorter than its version field");
        return nullptr;
    }
    if (version != 1) {
        errorMessage = "Invalid object version in file '" + fileName + "', File version states version " +
                       str(version) + ". Expected version 1.";
        valid = false;
        return nullptr;
    }
    // Short-circuit order matters, because each section reads from the offset the previous one
    // left.
    const bool read = readMeshes(f) && readTextures(f) && readMaterials(f) && readLights(f) && readNodes(f);
    if (read && remaining(f) > 0)
        fail(str(static_cast<long long>(remaining(f))) + " unexpected bytes after the last node");
    // On failure the scene stays owned by the loader and is destroyed with it, along with any
    // meshes, materials and lights already added. Clearing objects frees nodes not yet handed to
    // the scene.
    if (!read || remaining(f) > 0 || !buildSceneTree()) {
        objects.clear();
        return nullptr;
    }
    scene->calcSceneBBox();
    scene->buildSmartDrawList();
    // fileRead still includes fetch but excludes the de-index and upload time collected in
    // readMesh.
    timings.fileRead = secondsSince(start) - timings.deindex - timings.upload;
    valid = true;
    // release hands ownership to the caller, so scene is null afterwards.
    return scene.release();
}

bool KRVSceneLoader::readMeshes(File& f) {
    int count = 0;
    if (!readCount(f, "mesh", kMeshRecordMin, count))
        return false;
    for (int i = 0; i < count; ++i)
        if (!readMesh(f, i, count))
            return false;
    return true;
}

// A record holds the header fields, then the position, normal and texture-coordinate arrays in
// that fixed order, then indexCount 32-bit indices grouped into one tuple per corner.
bool KRVSceneLoader::readMesh(File& f, int index, int count) {
    const unsigned int id = static_cast<unsigned int>(f.readInt());
    const std::string name = f.readString();
    Stream streams[3] = {{"position", 0, 0, 3}, {"normal", 0, 0, 3}, {"texture coordinate", 0, 0, 2}};
    for (Stream& s : streams) {
        s.count = f.readInt();
        s.slot = f.readInt();
    }
    const int indexCount = f.readInt();
    const Vector<float, 3> bboxMin = readVector(f);
    const Vector<float, 3> bboxMax = readVector(f);
    const std::string where = "mesh " + str(index + 1) + " of " + str(count) + " ('" + name + "', id " + str(id) + ")";
    if (f.hasReadError())
        return fail("the file ends inside " + where);
    if (meshes.count(id))
        return fail(where + " reuses the id of an earlier mesh");

    // Present streams take the indices of each corner in ascending slot order.
    std::vector<Stream*> order;
    std::uint64_t bytes = 0;
    for (Stream& s : streams) {
        if (s.count < 0)
            return fail(where + " has a negative " + s.name + " count");
        if (!s.present())
            continue;
        if (s.slot < 0 || s.slot > 2)
            return fail(where + " puts its " + s.name + " index in slot " + str(s.slot) + " (slots are 0 to 2)");
        for (Stream* other : order)
            if (other->slot == s.slot)
                return fail(where + " gives its " + other->name + " and " + s.name + " indices the same slot");
        order.push_back(&s);
        // Positions and normals take 12 bytes per element and texture coordinates take 8. These
        // are summed in 64 bits so large counts cannot overflow before the remaining-bytes check.
        bytes += static_cast<std::uint64_t>(s.count) * s.width * 4;
    }
    std::sort(order.begin(), order.end(), [](const Stream* a, const Stream* b) { return a->slot < b->slot; });
    const int stride = static_cast<int>(order.size());
    if (stride == 0)
        return fail(where + " has no stream");
    if (!streams[0].present())
        return fail(where + " has no positions");
    if (indexCount < 0)
        return fail(where + " has a negative index count");
    if (indexCount % stride != 0)
        return fail(where + " has " + str(indexCount) + " indices, not a multiple of its " + str(stride) + " streams");
    // With stride 2, 12 indices give 6 corners, which is 2 triangles.
    const int corners = indexCount / stride;
    if (corners % 3 != 0)
        return fail(where + " has " + str(corners) + " corners, not whole triangles");
    bytes += static_cast<std::uint64_t>(indexCount) * 4;
    // After this check every pointer computed below stays inside the buffer, so wordAt and floatAt
    // need no further bounds checks.
    if (bytes > remaining(f))
        return fail(where + " needs " + str(static_cast<long long>(bytes)) + " bytes of data, the file has " +
                    str(static_cast<long long>(remaining(f))) + " left");

    // Absent streams have count 0, so their data pointer equals the next stream's and the cursor
    // does not move.
    const unsigned char* cursor = f.bytes().data() + f.getReadOffset();
    for (Stream& s : streams) {
        s.data = cursor;
        cursor += static_cast<std::size_t>(s.count) * s.width * 4;
    }
    const unsigned char* indices = cursor;
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k]->tuplePosition = static_cast<int>(k);
    // The offset is advanced before the indices are checked, so a bad index still fails the whole
    // load rather than leaving the reader mid-record.
    f.setReadOffset(f.getReadOffset() + static_cast<unsigned int>(bytes));

    // De-index into records of position, normal, texture coordinate (the VBO's order), whatever
    // the slots.
    const Clock::time_point deindexStart = Clock::now();
    int recordFloats = 0;
    // Records are 3, 6 or 8 floats long, depending on which of normals and texture coordinates are
    // present.
    for (const Stream& s : streams)
        recordFloats += s.present() ? s.width : 0;
    std::vector<float> data(static_cast<std::size_t>(corners) * recordFloats);
    float* out = data.data();
    for (int c = 0; c < corners; ++c) {
        const unsigned char* tuple = indices + static_cast<std::size_t>(c) * stride * 4;
        for (const Stream& s : streams) {
            if (!s.present())
                continue;
            const std::uint32_t element = wordAt(tuple + s.tuplePosition * 4);
            // Every index is checked against its own stream's count, so a damaged index fails the
            // load instead of reading past that stream's array.
            if (element >= static_cast<std::uint32_t>(s.count))
                return fail(where + " has " + s.name + " index " + str(element) + " at corner " + str(c) +
                            ", past its " + str(s.count) + " " + s.name + "s");
            const unsigned char* src = s.data + static_cast<std::size_t>(element) * s.width * 4;
            for (int k = 0; k < s.width; ++k)
                *out++ = floatAt(src + 4 * k);
        }
    }
    timings.deindex += secondsSince(deindexStart);

    const Clock::time_point uploadStart = Clock::now();
    VBO* vbo = new VBO();
    scene->addMesh(vbo);
    // The normal and texture-coordinate widths passed are 0 when those streams are absent,
    // matching the record layout built above.
    vbo->setVertexBuffer(corners, 3, streams[1].present() ? 3 : 0, streams[2].present() ? 2 : 0, data.data());
    vbo->setName(name);
    vbo->setUniqueID(id);
    vbo->setBBoxMin(bboxMin);
    vbo->setBBoxMax(bboxMax);
    // The earlier duplicate-id check guarantees this never overwrites a mesh already added to the
    // scene.
    meshes[id] = vbo;
    timings.upload += secondsSince(uploadStart);
    return true;
}

bool KRVSceneLoader::readTextures(File& f) {
    int count = 0;
    if (!readCount(f, "texture", kTextureRecordMin, count))
        return false;
    for (int i = 0; i < count; ++i) {
        const unsigned int id = static_cast<unsigned int>(f.readInt());
        f.readString();  // the texture's own name is not used
        const std::string file = f.readString();
        if (f.hasReadError())
            return fail("the file ends inside texture " + str(i + 1) + " of " + str(count));
        // Texture files are matched by path across every scene loaded so far. A match reuses the
        // listed entry and forces mipmapping on it instead of adding a second entry.
        auto listed = std::find_if(KRVDemosys::TextureList.begin(), KRVDemosys::TextureList.end(),
                                   [&](const ResourceInfo::TextureInfo& t) { return t.file == file; });
        if (listed != KRVDemosys::TextureList.end()) {
            listed->mipmap = true;
            // textures maps the file's texture id to the name the list already uses, and materials
            // later pass that name to setDiffuseMap.
            textures[id] = listed->name;
        } else {
            KRVDemosys::TextureList.push_back({file, file, GL_TEXTURE_2D, true});
            textures[id] = file;
        }
    }
    return true;
}

bool KRVSceneLoader::readMaterials(File& f) {
    int count = 0;
    if (!readCount(f, "material", kMaterialRecordMin, count))
        return false;
    for (int i = 0; i < count; ++i) {
        const int id = f.readInt();
        const std::string name = f.readString();
        float colour[3][4];
        for (auto& c : colour)
            for (float& v : c)
                v = f.readFloat();
        const float shininess = f.readFloat();
        // An id absent from textures (none was read for it) leaves the material without a diffuse
        // map.
        const unsigned int texture = static_cast<unsigned int>(f.readInt());
        const std::string where = "material " + str(i + 1) + " of " + str(count) + " ('" + name + "')";
        if (f.hasReadError())
            return fail("the file ends inside " + where);
        // The id selects a row of the deferred renderer's 256-row material table.
        if (id < 0 || id > 255)
            return fail(where + " has id " + str(id) + "; material ids run from 0 to 255");
        if (scene->materialExists(name))
            return fail(where + " has the name of an earlier material");
        auto* material = new KRVMaterial();
        material->setId(id);
        material->setName(name);
        material->setAmbient(colour[0][0], colour[0][1], colour[0][2]);
        material->setDiffuse(colour[1][0], colour[1][1], colour[1][2]);
        material->setSpecular(colour[2][0], colour[2][1], colour[2][2]);
        material->setShininess(shininess);
        auto mapped = textures.find(texture);
        if (mapped != textures.end())
            material->setDiffuseMap(mapped->second);
        scene->addMaterial(name, material);
        // Materials are checked for unique names, not unique ids. A repeated id replaces the map
        // entry that nodes resolve, while both materials stay in the scene.
        materials[static_cast<unsigned int>(id)] = material;
    }
    return true;
}

bool KRVSceneLoader::readLights(File& f) {
    int count = 0;
    if (!readCount(f, "light", kLightRecordMin, count))
        return false;
    for (int i = 0; i < count; ++i) {
        // A repeated id replaces the earlier record, which the unique_ptr then frees.
        const unsigned int id = static_cast<unsigned int>(f.readInt());
        const int type = f.readInt();
        const float r = f.readFloat(), g = f.readFloat(), b = f.readFloat();
        auto light = std::make_unique<KRVLight>();
        light->radius = f.readFloat();
        light->spotParameter = f.readFloat();
        light->coneAngle = f.readFloat();
        const std::string where = "light " + str(i + 1) + " of " + str(count) + " (id " + str(id) + ")";
        if (f.hasReadError())
            return fail("the file ends inside " + where);
        // Accepts only the KRVLight type constants from CONE to POINT inclusive.
        if (type < KRVLight::CONE || type > KRVLight::POINT)
            return fail(where + " has the unknown type " + str(type));
        light->setType(static_cast<unsigned int>(type));
        light->setColor(Vector<float, 4>(r, g, b, 1.0f));
        // Records are templates. Only light nodes place copies of them in the scene.
        lightRecords[id] = std::move(light);
    }
    return true;
}

bool KRVSceneLoader::readNodes(File& f) {
    int count = 0;
    if (!readCount(f, "node", kNodeRecordMin, count))
        return false;
    for (int i = 0; i < count; ++i) {
        const unsigned int id = static_cast<unsigned int>(f.readInt());
        const int type = f.readInt();
        std::string where = "node " + str(i + 1) + " of " + str(count) + " (id " + str(id) + ")";
        if (f.hasReadError())
            return fail("the file ends inside " + where);
        // Node layouts differ by type, and none carries a length, which is why an unknown type
        // stops the read.
        switch (type) {
        case 0:
        case 1: {
            // Type 0 is an object with no mesh or material. Type 1 reads a mesh id before the
            // parent and a material id after the matrix.
            const unsigned int meshId = type == 1 ? static_cast<unsigned int>(f.readInt()) : 0;
            auto obj = std::make_unique<KRVObject>();
            obj->setUniqueID(id);
            obj->setParentID(static_cast<unsigned int>(f.readInt()));
            obj->setName(f.readString());
            readMatrix(f, obj->getLocalMatrix());
            const unsigned int materialId = type == 1 ? static_cast<unsigned int>(f.readInt()) : 0;
            if (f.hasReadError())
                return fail("the file ends inside " + where);
            if (objects.count(id))
                return fail(where + " ('" + obj->getName() + "') reuses the id of an earlier object");
            if (type == 1) {
                auto mesh = meshes.find(meshId);
                if (mesh != meshes.end())
                    obj->setVBO(mesh->second);
                else
                    std::cout << "ERROR : Cannot find mesh " << meshId << std::endl;
                auto material = materials.find(materialId);
                if (material != materials.end())
                    obj->setMaterial(material->second);
            }
            objects[id] = std::move(obj);
            break;
        }
        case 2: {
            // Two ints are read here and one after the matrix, only to keep the offset aligned.
            // Their values are not used.
            f.readInt();
            f.readInt();
            auto camera = std::make_unique<KRVCamera>(f.readString());
            readMatrix(f, camera->getMatrixRef());
            f.readInt();
            if (f.hasReadError())
                return fail("the file ends inside " + where);
            if (scene->cameraExists(camera->getName()))
                return fail(where + " has the name of an earlier camera, '" + camera->getName() + "'");
            cameras[id] = camera.get();
            scene->AddCamera(camera->getName(), camera.get());
            // Released only after the scene has been given the camera, so the scene holds it from
            // then on.
            camera.release();
            break;
        }
        case 3: {
            const unsigned int lightId = static_cast<unsigned int>(f.readInt());
            f.readInt();
            const std::string name = f.readString();
            Matrix<float, 4, 4, 16> placement;
            readMatrix(f, placement);
            f.readInt();
            if (f.hasReadError())
                return fail("the file ends inside " + where);
            auto record = lightRecords.find(lightId);
            if (record == lightRecords.end())
                return fail(where + " ('" + name + "') names light " + str(lightId) + ", which the file does not hold");
            if (scene->lightExists(name))
                return fail(where + " has the name of an earlier light, '" + name + "'");
            // Each node gets its own light, so two nodes may share one record.
            auto* light = new KRVLight(*record->second);
            light->setName(name);
            light->getMatrixRef() = placement;
            scene->addLight(name, light);
            // Several nodes may place the same record, and the last one wins this slot.
            lights[lightId] = light;
            break;
        }
        default:
            return fail(where + " has the unknown type " + str(type) + "; nothing after it can be read");
        }
    }
    return true;
}

// The order matters: names are checked, then parents are linked, then cycles are found, and only
// then are objects moved into the scene. A failure before the move leaves them in objects for
// loadScene to free.
bool KRVSceneLoader::buildSceneTree() {
    std::set<std::string> names;
    for (auto& entry : objects)
        if (!names.insert(entry.second->getName()).second)
            return fail("two objects are named '" + entry.second->getName() + "'");
    for (auto& entry : objects) {
        KRVObject* obj = entry.second.get();
        auto parent = objects.find(obj->getParentID());
        // A parent id that matches no object leaves the object at the root.
        if (parent == objects.end())
            continue;
        obj->setParent(parent->second.get());
        parent->second->addChild(obj);
    }
    // A chain of parents longer than the object count runs in a circle.
    for (auto& entry : objects) {
        std::size_t steps = 0;
        for (const KRVObject* o = entry.second.get(); o; o = o->getParent())
            if (++steps > objects.size())
                return fail("object '" + entry.second->getName() + "' is its own ancestor");
    }
    for (auto& entry : objects) {
        // placedObjects keeps non-owning pointers so getObjectByID still works after the scene
        // takes the objects.
        placedObjects[entry.first] = entry.second.get();
        scene->AddObject(entry.second.release());
    }
    objects.clear();
    return true;
}

VBO* KRVSceneLoader::getVBOByID(unsigned int id) const {
    auto it = meshes.find(id);
    return it == meshes.end() ? nullptr : it->second;
}

KRVObject* KRVSceneLoader::getObjectByID(unsigned int id) const {
    auto it = placedObjects.find(id);
    return it == placedObjects.end() ? nullptr : it->second;
}

KRVCamera* KRVSceneLoader::getCameraByID(unsigned int id) const {
    auto it = cameras.find(id);
    return it == cameras.end() ? nullptr : it->second;
}

// Placed lights take priority. The fallback returns a record that was read but never placed by any
// node.
KRVLight* KRVSceneLoader::getLightByID(unsigned int id) const {
    auto it = lights.find(id);
    if (it != lights.end())
        return it->second;
    auto record = lightRecords.find(id);
    return record == lightRecords.end() ? nullptr : record->second.get();
}
