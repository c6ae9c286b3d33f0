#pragma once
#include <string>

#include "demosys/pools/DataKeyedPool.h"

class Shader;

// Linked shader programs by key. Owns every shader; size() counts distinct keys.
class DataShaderPool : public DataKeyedPool<Shader> {
public:
    DataShaderPool();
    ~DataShaderPool() override;

    void addShader(std::string key, Shader* shader);
    Shader* getShader(std::string key);
    bool exists(std::string key);

    // Also writes "Shaders in pool : <n>" to standard output.
    std::string toString() override;
};
