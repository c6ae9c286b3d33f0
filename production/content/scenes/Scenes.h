#pragma once
// The production's scene files, each described by a short program on scenekit (one source per
// scene in this folder). tools/scenes writes them into resources/objects/.
#include <string>
#include <vector>

#include "production/content/scenes/SceneParts.h"

namespace scenes {

struct SceneDescription {
    std::string file;  // the name the production loads it by, e.g. "Scene1.vbo"
    const SceneView* view;
    void (*write)(SceneWriter&);
};

// In the order the production loads them.
const std::vector<SceneDescription>& productionScenes();

extern const SceneView kScene1View, kScene2View, kScene4View, kScene5View, kScene6View;
void writeScene1(SceneWriter& s);
void writeScene2(SceneWriter& s);
void writeScene4(SceneWriter& s);
void writeScene5(SceneWriter& s);
void writeScene6(SceneWriter& s);

}  // namespace scenes
