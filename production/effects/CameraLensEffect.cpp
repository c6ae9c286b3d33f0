#include "production/effects/CameraLensEffect.h"

#include <GL/glew.h>

#include "demosys/timeline/TrackInterpolate.h"

void CameraLensEffect::registerTracks() {
    addTrack("x", x);
    addTrack("y", y);
    addTrack("z", z);
    addTrack("look_x", lookX);
    addTrack("look_y", lookY);
    addTrack("look_z", lookZ);
    addTrack("tilt", tilt);
}

Matrix<float, 4, 4, 16> CameraLensEffect::viewMatrix(unsigned int time) const {
    const Vector<float, 3> eye(x->getValue(time), y->getValue(time), z->getValue(time));
    const Vector<float, 3> centre(lookX->getValue(time), lookY->getValue(time), lookZ->getValue(time));
    const float roll = tilt->getValue(time) * 0.017453292519943295f;
    return Matrix<float, 4, 4, 16>::rotationZ(roll).mult(
        Matrix<float, 4, 4, 16>::lookAt(eye, centre, Vector<float, 3>(0, -1, 0)));
}

void CameraLensEffect::predraw(unsigned int time) {
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(viewMatrix(time).data());
}
