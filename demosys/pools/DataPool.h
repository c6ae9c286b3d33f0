#pragma once
#include <string>

// Base of every named pool of loaded objects. The concrete pools (DataObjectPool, DataTexturePool,
// ...) own what they hold and are reached through the KRVDemosys registry; the ResourceLoader
// creates and deletes them.
class DataPool {
public:
    DataPool() = default;
    DataPool(const DataPool&) = delete;
    DataPool& operator=(const DataPool&) = delete;
    virtual ~DataPool() = default;

    // Counting pools report the number of add calls, the others the number of distinct keys.
    virtual int size();
    virtual std::string toString();

protected:
    int count = 0;
};
