#pragma once
// Scene 3: a scene's light sum alone, through the stencil-masked light pass, with no combine: a
// view for checking lights. Registered as a class; the production makes no instance of it.
//
// Renderer and scene are set by whoever makes an instance, and not owned.
#include "demosys/effect/Effect.h"

class DeferredRenderer;

class Scene3Effect : public Effect {
public:
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    Effect* getInstance() override { return new Scene3Effect(); }
    void registerTracks() override {}

    DeferredRenderer* renderer = nullptr;
    KRVScene* scene = nullptr;
};
