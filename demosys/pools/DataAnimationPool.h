#pragma once
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class Animation;

// Keyframe path animations, by key; size() counts add calls. The pool owns its animations and
// deletes them (each once) with itself. toString() lists "    key = " + Animation::toString()
// per entry.
class DataAnimationPool : public DataKeyedPool<Animation> {
public:
    DataAnimationPool();
    ~DataAnimationPool() override;

    void addAnimation(std::string key, Animation* animation);
    Animation* getAnimation(std::string key);
    bool exist(std::string key);

    std::string toString() override;
};
