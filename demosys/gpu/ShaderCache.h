#pragma once
// The production's registry of named shader instances, and the one place through which effects
// and the production look up pooled shaders, textures, framebuffers and scenes. A missing name is
// a programming error: the lookups print the name and stop the program through KRV_ASSERT.
//
// Owns the registered instances (deleted through their virtual destructor). Created at start-up;
// init() runs once in the middle of loading, after shaders, textures and scenes, when the
// production wires its instances to scene objects.
#include <map>
#include <string>

class Shader;
class ShaderInstance;
class Texture;
class KRVScene;
class FBO;

class ShaderCache {
public:
    ShaderCache() = default;
    virtual ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

    virtual void init() {}

    Shader* GetShader(std::string name);
    Texture* GetTexture(std::string name);
    KRVScene* GetScene(std::string name);
    FBO* GetFBO(std::string name);
    // The i-th scene in the scene pool's key order.
    KRVScene* GetScene(int i);
    int GetSceneCount();

    // Takes ownership; a name registered twice stops the program.
    void addShaderInstance(std::string name, ShaderInstance* instance);
    ShaderInstance* getShaderInstance(std::string name);
    bool shaderInstanceExists(std::string name);

private:
    std::map<std::string, ShaderInstance*> instances;
};
