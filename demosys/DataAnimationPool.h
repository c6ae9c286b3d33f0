#pragma once
#include <string>

#include "demosys/DataKeyedPool.h"

class Animation;

// Keyframe path animations, by key. Owns every animation; size() counts add calls.
class DataAnimationPool : public DataKeyedPool<Animation> {
public:
    DataAnimationPool();
    ~DataAnimationPool() override;

    void addAnimation(std::string key, Animation* animation);
    Animation* getAnimation(std::string key);
    bool exist(std::string key);

    std::string toString() override;
};
