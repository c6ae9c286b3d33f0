/*
 * Immediate-mode line helpers: a box drawn as its own GL_LINES batch, and a cross whose vertices
 * join a batch the caller opens.
 */
#include "demosys/scene/DebugLines.h"

#include <GL/glew.h>

void DebugLines::box(const Vector<float, 3>& lo, const Vector<float, 3>& hi) {
    // Bits 0, 1 and 2 of corner i pick lo or hi for x, y and z. Each edge runs from a corner with
    // the axis bit clear to the corner with it set, giving 12 edges. For example, corner 2 on axis
    // 0 gives (lo.x, hi.y, lo.z) to (hi.x, hi.y, lo.z).
    const Vector<float, 3> c[2] = {lo, hi};
    glBegin(GL_LINES);
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            if (i & (1 << axis))
                continue;
            const int j = i | (1 << axis);
            glVertex3f(c[i & 1].x, c[(i >> 1) & 1].y, c[(i >> 2) & 1].z);
            glVertex3f(c[j & 1].x, c[(j >> 1) & 1].y, c[(j >> 2) & 1].z);
        }
    glEnd();
}

void DebugLines::crossVertices(const Vector<float, 3>& p, float size) {
    for (int axis = 0; axis < 3; ++axis) {
        Vector<float, 3> a = p, b = p;
        a[axis] -= size;
        b[axis] += size;
        glVertex3fv(a.data());
        glVertex3fv(b.data());
    }
}
