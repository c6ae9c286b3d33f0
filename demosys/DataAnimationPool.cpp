/*
 * Keyed pool of path animations built on DataKeyedPool in owning mode. Each method forwards to the
 * base; the destructor and toString touch animations only where their full type is known.
 */
#include "demosys/DataAnimationPool.h"

#include <iostream>

// Animations arrive with the path-animation reader; until its header exists none can be added.
#if __has_include("demosys/Animation.h")
#include "demosys/Animation.h"
#define KRV_HAVE_ANIMATIONS 1
#endif

DataAnimationPool::DataAnimationPool() : DataKeyedPool(true) {}

DataAnimationPool::~DataAnimationPool() {
    std::cout << "[Dispose animationPool]" << std::endl;
#ifdef KRV_HAVE_ANIMATIONS
    // Compiled only when Animation is a complete type, so the base template's deleteAll is never
    // instantiated for an incomplete one.
    deleteAll();
#endif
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
    std::string text = "AnimationPool {\n";
#ifdef KRV_HAVE_ANIMATIONS
    for (auto& entry : entries)
        text += "    " + entry.first + " = " + entry.second->toString();
#endif
    return text + "}\n";
}
