#pragma once
// The animated camera: in predraw, before any effect of the frame draws, its camera "BrimlockCam"
// multiplies a look-at view built from the tracks (eye, target and a roll about the viewing axis in
// degrees) onto the modelview matrix, so the scene effects of the same frame render from it. When
// it is inactive the scenes see the view the main loop left (identity).
//
// Owns its camera, made by init().
#include <memory>

#include "demosys/effect/Effect.h"
#include "demosys/scene/KRVCamera.h"

class CameraLensEffect : public Effect {
public:
    void init() override;
    void predraw(unsigned int time) override;
    void draw(unsigned int, unsigned int, FBO*) override {}
    Effect* getInstance() override { return new CameraLensEffect(); }
    void registerTracks() override;
    virtual void reset() {}

    KRVCamera* getCamera() const { return camera.get(); }

    TrackInterpolate* x = nullptr;
    TrackInterpolate* y = nullptr;
    TrackInterpolate* z = nullptr;
    TrackInterpolate* lookX = nullptr;
    TrackInterpolate* lookY = nullptr;
    TrackInterpolate* lookZ = nullptr;
    TrackInterpolate* tilt = nullptr;

private:
    std::unique_ptr<KRVCamera> camera;
};
