/*
 * Keeps a perspective matrix in step with aspect ratio, field of view and near/far planes. Each
 * setter stores its value and rebuilds through updateMatrix. applyMatrix loads the stored matrix.
 */
#include "demosys/math/Projection.h"

#include <GL/glew.h>

#include <cmath>

Projection::Projection(float aspect, float fovDegrees, Vector<float, 2> nearFar)
    : aspect(aspect), fov(fovDegrees), nearFar(nearFar) {
    updateMatrix();
}

void Projection::setAspectRatio(float a) {
    aspect = a;
    updateMatrix();
}

void Projection::setFoV(float fovDegrees) {
    fov = fovDegrees;
    updateMatrix();
}

void Projection::setNearFar(Vector<float, 2> nf) {
    nearFar = nf;
    updateMatrix();
}

void Projection::updateMatrix() {
    // f = cot(fov/2), because the constant is π/360. fov 90 gives f = 1, and aspect 2 then gives
    // m[0] = 0.5. The near and far planes must differ, or the divisions below are by zero.
    const float f = static_cast<float>(1.0 / std::tan(fov * 0.008726646259971648));  // π/360
    const float n = nearFar.x, F = nearFar.y;
    float m[16] = {};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (n + F) / (n - F);
    m[11] = -1;
    m[14] = 2 * n * F / (n - F);
    matrix = Matrix<float, 4, 4, 16>(m);
}

void Projection::applyMatrix() const {
    glLoadMatrixf(matrix.data());
}
