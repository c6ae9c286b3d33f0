/*
 * Millisecond setters for the object controller's window; each value passes through an int.
 */
#include "demosys/animation/AnimationObjectController.h"

void AnimationObjectController::setStartTime(unsigned int ms) {
    start.reset();
    start.setMilliseconds(static_cast<int>(ms));
}

void AnimationObjectController::setEndTime(unsigned int ms) {
    end.reset();
    end.setMilliseconds(static_cast<int>(ms));
}
