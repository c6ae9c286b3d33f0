/*
 * Shader programs by key in the shared keyed-pool storage, counting distinct keys. Its destructor
 * deletes each stored shader once and, unlike some other pools, prints nothing.
 */
#include "demosys/pools/DataShaderPool.h"

#include <iostream>

#include "demosys/gpu/Shader.h"

DataShaderPool::DataShaderPool() : DataKeyedPool(false) {}

DataShaderPool::~DataShaderPool() {
    deleteAll();
}

void DataShaderPool::addShader(std::string key, Shader* shader) {
    store(key, shader);
}

Shader* DataShaderPool::getShader(std::string key) {
    return find(key);
}

bool DataShaderPool::exists(std::string key) {
    return contains(key);
}

std::string DataShaderPool::toString() {
    std::cout << "Shaders in pool : " << count << std::endl;
    std::string text = "ShaderPool {\n";
    // An empty pool still gives a well-formed block, with the "<Empty>" line between the braces.
    if (entries.empty())
        text += "<Empty>\n";
    for (auto& entry : entries)
        text += "  " + entry.first + " = " + entry.second->toString() + "\n";
    return text + "}\n";
}
