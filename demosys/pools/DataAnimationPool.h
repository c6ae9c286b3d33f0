#pragma once
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class Animation;

// Keyframe path animations, by key; size() counts add calls. The pool owns its animations, but
// deleting or describing one needs the complete Animation, which comes with the path-animation
// reader: until that class exists none can be made, so the destructor has nothing to delete and
// toString() no entry to list. With it, the destructor calls deleteAll() and toString() writes
// "    key = " + Animation::toString() per entry.
class DataAnimationPool : public DataKeyedPool<Animation> {
public:
    DataAnimationPool();
    ~DataAnimationPool() override;

    void addAnimation(std::string key, Animation* animation);
    Animation* getAnimation(std::string key);
    bool exist(std::string key);

    std::string toString() override;
};
