/*
 * Framebuffers by key. addFBO also fills two parallel insertion-order vectors, so index lookups
 * follow the order of adds, while key lookups, clearing and toString follow key order.
 */
#include "demosys/pools/DataFBOPool.h"

#include <iostream>

#include "demosys/gpu/FBO.h"

DataFBOPool::DataFBOPool() : DataKeyedPool(false) {}

DataFBOPool::~DataFBOPool() {
    deleteAll();
    fboList.clear();
    keyList.clear();
}

void DataFBOPool::addFBO(std::string key, FBO* fbo) {
    // Both vectors grow on every add, even for a key already present, so a re-added key shows up
    // twice by index but once in the map.
    store(key, fbo);
    fboList.push_back(fbo);
    keyList.push_back(key);
}

FBO* DataFBOPool::getFBO(std::string key) {
    FBO* fbo = find(key);
    // find gives null both for an absent key and for a key stored with a null pointer; contains
    // tells them apart, so only an absent key prints.
    if (!fbo && !contains(key))
        std::cout << "FBO::getFBO(" << key << ") cannot find the requested VBO" << std::endl;
    return fbo;
}

bool DataFBOPool::exists(std::string key) {
    return contains(key);
}

FBO* DataFBOPool::GetFBOByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(fboList.size()))
        return nullptr;
    return fboList[index];
}

std::string DataFBOPool::GetKey(int index) {
    if (index < 0 || index >= static_cast<int>(keyList.size()))
        return std::string();
    return keyList[index];
}

void DataFBOPool::clearFlaggedFBOs() {
    for (auto& entry : entries)
        FBO::clearIfMarkedAndUsed(entry.second);
    FBO::bind(NULL);
}

std::string DataFBOPool::toString() {
    std::string text = "FBOPool {\n";
    for (auto& entry : entries)
        text += "  " + entry.first + " = " + FBO::toString(entry.second) + "\n";
    return text + "}\n";
}
