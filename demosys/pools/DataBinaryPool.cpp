/*
 * Binary resources stored by key in the shared keyed-pool storage. Each method forwards to one
 * helper of DataKeyedPool, and the destructor deletes every stored object once.
 */
#include "demosys/pools/DataBinaryPool.h"

#include <iostream>

#include "krvutils/Binary.h"
#include "krvutils/KRVUtils.h"

// true makes size() count every addData call, so adding twice under one key counts 2.
DataBinaryPool::DataBinaryPool() : DataKeyedPool(true) {}

DataBinaryPool::~DataBinaryPool() {
    std::cout << "[Dispose binaryPool]" << std::endl;
    deleteAll();
}

void DataBinaryPool::addData(std::string key, Binary* data) {
    store(key, data);
}

Binary* DataBinaryPool::getData(std::string key) {
    return find(key);
}

Binary* DataBinaryPool::getData(int index) {
    return objectAt(index);
}

bool DataBinaryPool::exist(std::string key) {
    return contains(key);
}

std::string DataBinaryPool::toString() {
    std::string text = "DataBinaryPool {\n";
    text += "    num3dObjects = " + KRVUtils::int2string(count) + "\n";
    for (auto& entry : entries)
        text += "    " + entry.first + " = " + entry.second->toString();
    return text + "}\n";
}
