#pragma once
#include <string>
#include <vector>

#include "demosys/pools/DataKeyedPool.h"

class FBO;

// Framebuffers by key. Owns every framebuffer; size() counts distinct keys. Besides the key-ordered
// map it keeps the framebuffers and keys in the order they were added, for index lookups.
class DataFBOPool : public DataKeyedPool<FBO> {
public:
    DataFBOPool();
    ~DataFBOPool() override;

    void addFBO(std::string key, FBO* fbo);
    // Null, with a one-line message on standard output, when the key is absent.
    FBO* getFBO(std::string key);
    bool exists(std::string key);
    // The index-th framebuffer and key added (insertion order); null / empty past the last add.
    FBO* GetFBOByIndex(int index);
    std::string GetKey(int index);

    // Clears every framebuffer marked with FBO::clearLater that was used since its last clear
    // (FBO::clearIfMarkedAndUsed), in key order, then binds the window's framebuffer whether or
    // not anything was cleared. Called once per frame.
    void clearFlaggedFBOs();

    std::string toString() override;

private:
    std::vector<FBO*> fboList;
    std::vector<std::string> keyList;
};
