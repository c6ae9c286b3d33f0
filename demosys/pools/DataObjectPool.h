#pragma once
#include <map>
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class KRVScene;

// The loaded scenes, by key; size() counts add calls. The pool owns its scenes and deletes them
// (each once) with itself.
class DataObjectPool : public DataKeyedPool<KRVScene> {
public:
    DataObjectPool();
    ~DataObjectPool() override;

    void addObject(std::string key, KRVScene* scene);
    KRVScene* getObject(std::string key);
    // The scene at `index` in key order; null past the last entry.
    KRVScene* getObject(int index);
    bool exists(std::string key);
    std::map<std::string, KRVScene*>& getObjectMap();

    std::string toString() override;
};
