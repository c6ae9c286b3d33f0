#pragma once
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class Effect;

// Effects by key: the registry holds two, one of prototypes keyed by class name and one of the
// instances the timeline drives, keyed by instance name. Owns every effect (deleted through its
// virtual destructor); size() counts distinct keys.
class DataEffectPool : public DataKeyedPool<Effect> {
public:
    DataEffectPool();
    ~DataEffectPool() override;

    void addEffect(std::string key, Effect* effect);
    Effect* getEffect(std::string key);
    bool exist(std::string key);
    // The key at `index` in ascending key order; empty past the last entry.
    std::string getKey(int index);
    // Takes the entry out without deleting it: ownership passes to the caller. Absent keys are ignored.
    void removeEffect(std::string key);

    std::string toString() override;
};
