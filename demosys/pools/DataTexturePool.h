#pragma once
#include <map>
#include <string>
#include <vector>

#include "demosys/pools/DataKeyedPool.h"

class Texture;

// Textures by key: file textures loaded by the ResourceLoader and framebuffer attachments. Owns
// every texture; size() counts add calls. A file map (image file name -> key) lets the loader load
// each image file once however many descriptions name it.
class DataTexturePool : public DataKeyedPool<Texture> {
public:
    DataTexturePool();
    ~DataTexturePool() override;

    // Also records file name -> key when the texture has a file name.
    void addTexture(std::string key, Texture* texture);
    // Wraps an existing GL texture object in a new Texture for `fileName`.
    void addTexture(std::string key, std::string fileName, unsigned int textureId);

    Texture* getTexture(std::string key);
    bool exist(std::string key);
    bool isFileInPool(std::string fileName);
    // GL texture names; 0 when no texture is pooled under the key or for the file.
    unsigned int getTextureIDbyAlias(std::string key);
    unsigned int getTextureIDbyFilename(std::string fileName);

    // GL texture names of all textures in key order.
    std::vector<unsigned int> getTexVector();
    std::map<std::string, std::string> getFilemap();
    std::map<std::string, Texture*>& getTextureMap();

    unsigned int getTextureTotalMemsize();
    unsigned int getTextureTotalFilesize();

    std::string toString() override;

private:
    std::map<std::string, std::string> fileMap;
};
