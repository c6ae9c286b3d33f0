/*
 * Effects stored by key in the shared keyed-pool storage. removeEffect hands an entry back to the
 * caller instead of deleting it, so the destructor deletes only the effects still pooled at that
 * point.
 */
#include "demosys/pools/DataEffectPool.h"

#include <iostream>

#include "demosys/effect/Effect.h"

// false: size() tracks distinct keys and goes down when an effect is removed.
DataEffectPool::DataEffectPool() : DataKeyedPool(false) {}

DataEffectPool::~DataEffectPool() {
    std::cout << "[Dispose effectPool]" << std::endl;
    deleteAll();
}

void DataEffectPool::addEffect(std::string key, Effect* effect) {
    store(key, effect);
}

Effect* DataEffectPool::getEffect(std::string key) {
    return find(key);
}

bool DataEffectPool::exist(std::string key) {
    return contains(key);
}

std::string DataEffectPool::getKey(int index) {
    auto it = at(index);
    return it == entries.end() ? std::string() : it->first;
}

void DataEffectPool::removeEffect(std::string key) {
    release(key);
}

std::string DataEffectPool::toString() {
    std::string text = "EffectPool {\n";
    for (auto& entry : entries)
        text += "    " + entry.first + " = Effect\n";
    return text + "}\n";
}
