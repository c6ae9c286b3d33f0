#pragma once
// The animated camera: in predraw, before any effect of the frame draws, it multiplies a look-at
// view built from its tracks (eye, target and a roll about the viewing axis in degrees) onto the
// modelview matrix, so the scene effects of the same frame render from it. When it is inactive the
// scenes see the view the main loop left (identity).
#include "demosys/effect/Effect.h"
#include "demosys/math/Matrix.h"

class CameraLensEffect : public Effect {
public:
    void predraw(unsigned int time) override;
    void draw(unsigned int, unsigned int, FBO*) override {}
    Effect* getInstance() override { return new CameraLensEffect(); }
    void registerTracks() override;
    virtual void reset() {}

    // The view for the tracks' values at `time`: a rotation by the tilt about the viewing axis
    // applied after the look-at from eye to target with up (0, −1, 0).
    Matrix<float, 4, 4, 16> viewMatrix(unsigned int time) const;

    TrackInterpolate* x = nullptr;
    TrackInterpolate* y = nullptr;
    TrackInterpolate* z = nullptr;
    TrackInterpolate* lookX = nullptr;
    TrackInterpolate* lookY = nullptr;
    TrackInterpolate* lookZ = nullptr;
    TrackInterpolate* tilt = nullptr;
};
