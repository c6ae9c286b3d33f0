/*
 * Holds animations by key on top of DataKeyedPool. Add, get and exist forward to store, find and
 * contains. The destructor logs, then deletes every pooled animation through deleteAll.
 */
#include "demosys/pools/DataAnimationPool.h"

#include <iostream>

#include "demosys/animation/Animation.h"

DataAnimationPool::DataAnimationPool() : DataKeyedPool(true) {}

DataAnimationPool::~DataAnimationPool() {
    std::cout << "[Dispose animationPool]" << std::endl;
    deleteAll();
}

void DataAnimationPool::addAnimation(std::string key, Animation* animation) {
    store(key, animation);
}

Animation* DataAnimationPool::getAnimation(std::string key) {
    return find(key);
}

bool DataAnimationPool::exist(std::string key) {
    return contains(key);
}

std::string DataAnimationPool::toString() {
    std::string out = "AnimationPool {\n";
    // Each animation's text is appended with no separator after it; any line break comes from
    // Animation::toString.
    for (auto& entry : entries)
        out += "    " + entry.first + " = " + entry.second->toString();
    return out + "}\n";
}
