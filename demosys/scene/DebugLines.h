#pragma once
// Immediate-mode line drawings shared by the scene's debug views (bounding boxes, object and light
// positions), in the current colour and under the current matrices.
#include "demosys/math/Vector.h"

class DebugLines {
public:
    DebugLines() = delete;

    // The twelve edges of the axis-aligned box from lo to hi, as one GL_LINES batch.
    static void box(const Vector<float, 3>& lo, const Vector<float, 3>& hi);
    // Three axis-parallel lines of length 2·size crossing at p; call between glBegin(GL_LINES) and
    // glEnd, so callers can add lines of their own to the batch.
    static void crossVertices(const Vector<float, 3>& p, float size);
};
