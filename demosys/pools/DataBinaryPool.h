#pragma once
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class Binary;

// Raw binary resources by key. Owns every object; size() counts add calls.
class DataBinaryPool : public DataKeyedPool<Binary> {
public:
    DataBinaryPool();
    ~DataBinaryPool() override;

    void addData(std::string key, Binary* data);
    Binary* getData(std::string key);
    // The object at `index` in key order; null past the last entry.
    Binary* getData(int index);
    bool exist(std::string key);

    std::string toString() override;
};
