#pragma once
#include <map>
#include <string>

#include "demosys/DataKeyedPool.h"

class KRVScene;

// The loaded scenes, by key. Owns every scene; size() counts add calls.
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
