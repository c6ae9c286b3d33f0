#pragma once
// A perspective projection (the standard OpenGL frustum built from aspect ratio, vertical field
// of view and the near and far planes). Every setter rebuilds the matrix.
#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

class Projection {
public:
    // nearFar.x is the near plane distance, nearFar.y the far one.
    Projection(float aspect, float fovDegrees, Vector<float, 2> nearFar);

    void setAspectRatio(float aspect);
    void setFoV(float fovDegrees);
    void setNearFar(Vector<float, 2> nearFar);
    float getAspectRatio() const { return aspect; }
    float getFoV() const { return fov; }
    Vector<float, 2> getNearFar() const { return nearFar; }

    void updateMatrix();
    Matrix<float, 4, 4, 16> getMatrix() const { return matrix; }
    // glLoadMatrixf into whichever matrix stack the caller selected.
    void applyMatrix() const;

private:
    Matrix<float, 4, 4, 16> matrix;
    float aspect;
    float fov;
    Vector<float, 2> nearFar;
};
