/*
 * Binds the seven camera tracks and, each frame, turns their values at that time into eye, target
 * and roll for the camera made in init, which must run before predraw.
 */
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

void CameraLensEffect::init() {
    camera = std::make_unique<KRVCamera>("BrimlockCam");
}

void CameraLensEffect::predraw(unsigned int time) {
    const Vector<float, 3> eye(x->getValue(time), y->getValue(time), z->getValue(time));
    const Vector<float, 3> centre(lookX->getValue(time), lookY->getValue(time), lookZ->getValue(time));
    // Selects the modelview stack so that the look-at lands on it rather than on whichever matrix
    // stack was left current.
    glMatrixMode(GL_MODELVIEW);
    camera->lookAt(eye, centre, tilt->getValue(time));
}
