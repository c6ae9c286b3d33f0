#pragma once
// What the scene descriptions share: the view each scene is composed for, flat panels with their
// own texture repeat, and placements of lights by where they stand and what they face.
#include <string>

#include "tools/scenekit/SceneWriter.h"

namespace scenes {

using scenekit::facing;
using scenekit::Mat4;
using scenekit::Mesh;
using scenekit::SceneWriter;
using scenekit::V2;
using scenekit::V3;

// The view a scene is composed for: the camera lens effect's eye ("x", "y", "z"), target
// ("look_x", "look_y", "look_z") and roll ("tilt", degrees). Each scene file carries it as the
// camera "View", so that sceneview renders the scene as the demo shows it.
struct SceneView {
    V3 eye;
    V3 look;
    float tilt = 0;
};

void addView(SceneWriter& s, const SceneView& view);

Mat4 rotateX(float degrees);
Mat4 rotateY(float degrees);
Mat4 rotateZ(float degrees);

// A rectangle from `origin` along the edges u and v, facing u x v, with texture coordinates
// 0..repeatU along u and 0..repeatV along v.
Mesh panel(V3 origin, V3 u, V3 v, float repeatU = 1, float repeatV = 1);

}  // namespace scenes
