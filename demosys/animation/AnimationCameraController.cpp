/*
 * Turns demo time or a progress value into a path evaluation and copies the result onto the global
 * camera.
 */
#include "demosys/animation/AnimationCameraController.h"

#include <algorithm>

#include "demosys/animation/Animation.h"
#include "demosys/core/KRVDemosys.h"

void AnimationCameraController::setStartTime(unsigned int ms) {
    start.reset();
    start.setMilliseconds(static_cast<int>(ms));
}

void AnimationCameraController::setEndTime(unsigned int ms) {
    end.reset();
    end.setMilliseconds(static_cast<int>(ms));
}

void AnimationCameraController::animate(unsigned int ms) {
    const unsigned int from = start.getTicks(), to = end.getTicks();
    if (!animation || ms < from || ms > to)
        return;
    // A window of one instant has no length to divide by: it sits at the start of the path.
    const float t = to > from ? static_cast<float>(ms - from) / static_cast<float>(to - from) : 0.0f;
    apply(t);
}

void AnimationCameraController::animate(float t) {
    if (!animation)
        return;
    apply(std::clamp(t, 0.0f, 1.0f));
}

void AnimationCameraController::apply(float t) {
    // next must run first, because the getters return what it stored.
    animation->next(t);
    Camera& camera = KRVDemosys::camera;
    camera.setPosition(animation->getPosition());
    camera.setPitch(animation->getPitch());
    camera.setHeading(animation->getHeading());
    camera.setGLMatrixes();
}
