#pragma once
// Reads one scene file (the binary export of a 3D scene: meshes, texture files, materials,
// lights and a tree of nodes) through KRVIO, loose or from the archive, and hands back a ready
// KRVScene: every mesh de-indexed into one interleaved vertex buffer, objects linked into their
// hierarchy, materials, lights and cameras registered by name, bounding box and draw groups made.
//
// Texture files are not loaded here: they are appended to KRVDemosys::TextureList (once per
// file across all scenes), which the resource loader loads afterwards; KRVScene::mapTextureData
// then binds them to the materials.
//
// The format has no lengths or checksums, so the reader checks every count, index and reference
// against the data: a truncated or inconsistent file is refused with a message naming the file
// and the problem, and nothing is read out of bounds. A mesh node naming an unknown mesh prints
// "ERROR : Cannot find mesh <id>" and keeps the object without geometry; unknown material and
// texture ids are ignored.
//
// A loader lives for one loadScene call. The scene belongs to the caller (the scene pool); the
// loader's id maps point into it without owning. Needs a current GL context (meshes are uploaded
// while reading).
//
//   KRVSceneLoader loader(KRVIO::ScenePath + "Scene1.vbo");
//   KRVScene* scene = loader.loadScene();
//   if (!scene) report(loader.getErrorMessage());
#include <map>
#include <memory>
#include <string>

class File;
class KRVScene;
class KRVObject;
class KRVMaterial;
class KRVCamera;
class KRVLight;
class VBO;

class KRVSceneLoader {
public:
    // Where the time of the last loadScene went, in seconds (the loader benchmark reads it).
    struct Timings {
        double fileRead = 0;  // fetching the bytes and parsing the records
        double fetch = 0;     // the part of fileRead spent fetching the bytes
        double deindex = 0;   // building the interleaved vertex arrays
        double upload = 0;    // vertex buffer creation and upload
    };

    explicit KRVSceneLoader(std::string fileName);
    ~KRVSceneLoader();
    KRVSceneLoader(const KRVSceneLoader&) = delete;
    KRVSceneLoader& operator=(const KRVSceneLoader&) = delete;

    // The scene, or null with the message set when the file is missing, of another version, or
    // damaged.
    KRVScene* loadScene();
    bool isValid() const { return valid; }
    std::string getErrorMessage() const { return errorMessage; }
    const Timings& getTimings() const { return timings; }

    // Lookups by the file's ids after loading; null when absent.
    VBO* getVBOByID(unsigned int id) const;
    KRVObject* getObjectByID(unsigned int id) const;
    KRVCamera* getCameraByID(unsigned int id) const;
    // The light placed by the last light node that named this light record; for a record that no
    // node places, the record itself (owned by the loader, so valid while the loader lives).
    KRVLight* getLightByID(unsigned int id) const;
    // Scene files carry no curves; they are loaded separately.
    void loadAnimations() {}

private:
    bool fail(const std::string& problem);
    bool readCount(File& f, const char* what, unsigned int minimumRecordSize, int& count);
    bool readMeshes(File& f);
    bool readMesh(File& f, int index, int count);
    bool readTextures(File& f);
    bool readMaterials(File& f);
    bool readLights(File& f);
    bool readNodes(File& f);
    bool buildSceneTree();

    std::string fileName;
    std::unique_ptr<KRVScene> scene;
    bool valid = false;
    std::string errorMessage;
    Timings timings;

    std::map<unsigned int, VBO*> meshes;
    std::map<unsigned int, std::string> textures;
    // Owned here until buildSceneTree hands them to the scene.
    std::map<unsigned int, std::unique_ptr<KRVObject>> objects;
    std::map<unsigned int, KRVObject*> placedObjects;
    std::map<unsigned int, KRVMaterial*> materials;
    std::map<unsigned int, KRVCamera*> cameras;
    std::map<unsigned int, std::unique_ptr<KRVLight>> lightRecords;  // as read, before placing
    std::map<unsigned int, KRVLight*> lights;
};
