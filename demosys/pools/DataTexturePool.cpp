/*
 * Textures by key, plus a file-name-to-key map kept by addTexture, so the loader can test for and
 * resolve image files by name. The other methods read the shared map to report GL names and summed
 * sizes. Adds are counted, and the file map only grows, because the pool has no remove.
 */
#include "demosys/pools/DataTexturePool.h"

#include <iostream>

#include "demosys/gpu/Texture.h"
#include "krvutils/KRVUtils.h"

DataTexturePool::DataTexturePool() : DataKeyedPool(true) {}

DataTexturePool::~DataTexturePool() {
    std::cout << "[Dispose texturePool]" << std::endl;
    deleteAll();
}

void DataTexturePool::addTexture(std::string key, Texture* texture) {
    store(key, texture);
    // A null texture is still stored under its key. Only textures with a file name enter the file
    // map, and adding the same file name again points it at the newer key.
    if (texture && !texture->getFilename().empty())
        fileMap[texture->getFilename()] = key;
}

void DataTexturePool::addTexture(std::string key, std::string fileName, unsigned int textureId) {
    // The pool owns this new Texture like any other and deletes it in deleteAll.
    store(key, new Texture(fileName, textureId));
    fileMap[fileName] = key;
}

Texture* DataTexturePool::getTexture(std::string key) {
    return find(key);
}

bool DataTexturePool::exist(std::string key) {
    return contains(key);
}

bool DataTexturePool::isFileInPool(std::string fileName) {
    return fileMap.count(fileName) != 0;
}

unsigned int DataTexturePool::getTextureIDbyAlias(std::string key) {
    Texture* texture = find(key);
    return texture ? texture->getID() : 0;
}

unsigned int DataTexturePool::getTextureIDbyFilename(std::string fileName) {
    auto it = fileMap.find(fileName);
    // The lookup goes through the key, so if that key was later stored with another texture, the
    // result is the newer texture's ID.
    return it == fileMap.end() ? 0 : getTextureIDbyAlias(it->second);
}

std::vector<unsigned int> DataTexturePool::getTexVector() {
    std::vector<unsigned int> ids;
    ids.reserve(entries.size());
    for (auto& entry : entries)
        ids.push_back(entry.second->getID());
    return ids;
}

std::map<std::string, std::string> DataTexturePool::getFilemap() {
    return fileMap;
}

std::map<std::string, Texture*>& DataTexturePool::getTextureMap() {
    return entries;
}

unsigned int DataTexturePool::getTextureTotalMemsize() {
    unsigned int total = 0;
    // Sizes are cast and summed as unsigned int, which wraps modulo 2^32 once a total passes 4
    // GiB.
    for (auto& entry : entries)
        total += static_cast<unsigned int>(entry.second->getMemorySize());
    return total;
}

unsigned int DataTexturePool::getTextureTotalFilesize() {
    unsigned int total = 0;
    for (auto& entry : entries)
        total += static_cast<unsigned int>(entry.second->getFileSize());
    return total;
}

std::string DataTexturePool::toString() {
    const unsigned int memory = getTextureTotalMemsize();
    const unsigned int files = getTextureTotalFilesize();
    // Dividing by 1024 twice turns bytes into megabytes: 3145728 bytes gives 3.0.
    const float toMegabytes = 1.0f / 1024.0f * (1.0f / 1024.0f);
    std::string text = "DataTexturePool {\n";
    text += "    total memory size : " + KRVUtils::float2string(memory * toMegabytes) + " MB - " +
            KRVUtils::uint2string(memory) + " bytes\n";
    text += "    total file size : " + KRVUtils::float2string(files * toMegabytes) + " mb - " +
            KRVUtils::uint2string(files) + " bytes\n";
    text += "    numTextures = " + KRVUtils::int2string(count) + "\n";
    for (auto& entry : entries)
        text += "    " + entry.first + " = " + entry.second->toString();
    return text + "}\n";
}
