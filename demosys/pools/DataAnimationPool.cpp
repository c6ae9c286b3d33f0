#include "demosys/pools/DataAnimationPool.h"

#include <iostream>

DataAnimationPool::DataAnimationPool() : DataKeyedPool(true) {}

DataAnimationPool::~DataAnimationPool() {
    std::cout << "[Dispose animationPool]" << std::endl;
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
    return "AnimationPool {\n}\n";
}
