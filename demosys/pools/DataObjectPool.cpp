/*
 * Scenes by key in the shared keyed-pool storage. getObjectMap hands out the map itself, so
 * changes made through it bypass store and leave the add count unchanged.
 */
#include "demosys/pools/DataObjectPool.h"

#include <iostream>

#include "demosys/scene/KRVScene.h"

// true: size() counts addObject calls.
DataObjectPool::DataObjectPool() : DataKeyedPool(true) {}

DataObjectPool::~DataObjectPool() {
    std::cout << "[Dispose objectPool]" << std::endl;
    deleteAll();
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

std::map<std::string, KRVScene*>& DataObjectPool::getObjectMap() {
    return entries;
}

std::string DataObjectPool::toString() {
    return "DataObjectPool {\n}\n";
}
