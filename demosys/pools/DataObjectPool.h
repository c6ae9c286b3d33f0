#pragma once
#include <map>
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class KRVScene;

// The loaded scenes, by key; size() counts add calls. The pool owns its scenes, but deleting one
// needs the complete KRVScene, which comes with the scene graph: until that class exists no scene
// can be made, so the destructor has nothing to delete. With it, the destructor calls deleteAll().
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
