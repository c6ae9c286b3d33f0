/*
 * Lists the scene files with their view and writer; the table is a function-local static, built on
 * the first call and returned by reference after that.
 */
#include "production/content/scenes/Scenes.h"

namespace scenes {

const std::vector<SceneDescription>& productionScenes() {
    static const std::vector<SceneDescription> all = {
        {"Scene1.vbo", &kScene1View, writeScene1},
        {"Scene2Alternativ.vbo", &kScene2View, writeScene2},
        {"Scene4.vbo", &kScene4View, writeScene4},
        {"Scene5+.vbo", &kScene5View, writeScene5},
        {"Scene6.vbo", &kScene6View, writeScene6},
    };
    return all;
}

}  // namespace scenes
