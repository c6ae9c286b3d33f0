/*
 * Keyed pool of loaded scenes in owning mode. Lookups forward to DataKeyedPool, by key or by
 * position in key order, and the raw map is exposed for iteration.
 */
#include "demosys/DataObjectPool.h"

#include <iostream>

// Scenes arrive with the scene graph; until its header exists no scene can have been added.
#if __has_include("demosys/KRVScene.h")
#include "demosys/KRVScene.h"
#define KRV_HAVE_SCENES 1
#endif

DataObjectPool::DataObjectPool() : DataKeyedPool(true) {}

DataObjectPool::~DataObjectPool() {
    std::cout << "[Dispose objectPool]" << std::endl;
#ifdef KRV_HAVE_SCENES
    deleteAll();
#endif
}

void DataObjectPool::addObject(std::string key, KRVScene* scene) {
    store(key, scene);
}

KRVScene* DataObjectPool::getObject(std::string key) {
    return find(key);
}

KRVScene* DataObjectPool::getObject(int index) {
    return objectAt(index);
}

bool DataObjectPool::exists(std::string key) {
    return contains(key);
}

// Returns the pool's own map by reference, so edits through it change the pool directly instead of
// going through store.
std::map<std::string, KRVScene*>& DataObjectPool::getObjectMap() {
    return entries;
}

std::string DataObjectPool::toString() {
    return "DataObjectPool {\n}\n";
}
