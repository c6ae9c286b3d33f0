#pragma once
// One point of a camera path: a position and the camera's pitch and heading there (in the units
// of Camera::setPitch and setHeading). A plain value, owned by its Animation.
#include "demosys/math/Vector.h"

class Keyframe {
public:
    Keyframe() = default;
    // Pitch comes before heading.
    Keyframe(Vector<float, 3> position, float pitch, float heading)
        : position(position), heading(heading), pitch(pitch) {}

    Vector<float, 3> getPosition() const { return position; }
    void setPosition(Vector<float, 3> p) { position = p; }
    float getPitch() const { return pitch; }
    void setPitch(float p) { pitch = p; }
    float getHeading() const { return heading; }
    void setHeading(float h) { heading = h; }

private:
    Vector<float, 3> position;
    float heading = 0;
    float pitch = 0;
};
