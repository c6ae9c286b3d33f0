#include "demosys/scene/KRVObjectGroup.h"

#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVObject.h"

void KRVObjectGroup::draw() {
    if (!mesh)
        return;
    // Neighbours are taken among the visible members: an invisible one between two that share
    // an instance must neither leave the instance unbound for the next nor keep it bound past
    // the run.
    std::vector<KRVObject*> shown;
    shown.reserve(objects.size());
    for (KRVObject* obj : objects)
        if (obj->isVisible())
            shown.push_back(obj);
    if (shown.empty())
        return;
    mesh->bindBuffers();
    const std::size_t n = shown.size();
    for (std::size_t i = 0; i < n; ++i) {
        ShaderInstance* previous = i > 0 ? shown[i - 1]->getShaderInstance() : nullptr;
        ShaderInstance* next = i + 1 < n ? shown[i + 1]->getShaderInstance() : nullptr;
        shown[i]->drawInstanced(previous, next);
    }
    mesh->releaseBuffers();
}
