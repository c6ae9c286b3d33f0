/*
 * Helpers the scene descriptions share: the "View" camera each scene file carries, rotations taken
 * in degrees, and a two-triangle textured panel.
 */
#include "production/content/scenes/SceneParts.h"

#include <cmath>

namespace scenes {

namespace {
const float kRadians = 3.14159265f / 180.0f;
}

void addView(SceneWriter& s, const SceneView& view) {
    s.camera("View").at(view.eye).lookAt(view.look.x, view.look.y, view.look.z);
}

Mat4 rotateX(float degrees) { return Mat4::rotationX(degrees * kRadians); }
Mat4 rotateY(float degrees) { return Mat4::rotationY(degrees * kRadians); }
Mat4 rotateZ(float degrees) { return Mat4::rotationZ(degrees * kRadians); }

// Both triangles wind a, b, c and a, c, d, the order that faces them along u x v; for example u
// (1,0,0) and v (0,0,-1) give the normal (0,1,0), facing up.
Mesh panel(V3 origin, V3 u, V3 v, float repeatU, float repeatV) {
    V3 n = cross(u, v);
    n.normalize();
    Mesh m;
    const unsigned a = m.vertex(origin, n, V2(0, 0));
    const unsigned b = m.vertex(origin + u, n, V2(repeatU, 0));
    const unsigned c = m.vertex(origin + u + v, n, V2(repeatU, repeatV));
    const unsigned d = m.vertex(origin + v, n, V2(0, repeatV));
    m.triangle(a, b, c);
    m.triangle(a, c, d);
    return m;
}

}  // namespace scenes
