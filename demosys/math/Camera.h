#pragma once
// A free-flying camera steered by pitch, heading (degrees) and a forward velocity. Once per frame
// its user calls setGLMatrixes(), which moves the camera along its viewing direction and
// multiplies the view onto the current modelview matrix. A plain value; no GL state is kept.
#include <string>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

class Camera {
public:
    // Unit quaternion w + xi + yj + zk; the default is the identity rotation.
    struct Quaternion {
        float w = 1, x = 0, y = 0, z = 0;

        // Hamilton product: the rotation of the right operand is applied first.
        Quaternion operator*(const Quaternion& b) const;
        // The rotation matrix of a unit quaternion, column-major.
        Matrix<float, 4, 4, 16> toMatrix() const;
    };

    Camera() = default;
    // Pitch, heading and velocity back to 0 and the position to the origin.
    void reset();

    // Add d, but never more than the maximum step per call (the sign of d is kept).
    void changePitch(float d);
    void changeHeading(float d);
    void changeVelocity(float d);

    void setPitch(float degrees) { pitch = degrees; }
    void setHeading(float degrees) { heading = degrees; }
    float getPitch() const { return pitch; }
    float getHeading() const { return heading; }
    void setPosition(Vector<float, 3> p) { position = p; }
    Vector<float, 3> getPosition() const { return position; }
    Quaternion getQuat() const { return orientation; }
    // The orientation matrix of the last setGLMatrixes.
    Matrix<float, 4, 4, 16> getRawMatrix() const { return matrix; }
    void tiltLeft() {}
    void tiltRight() {}

    // Selects the modelview stack, multiplies the orientation onto it, advances the position by
    // velocity × direction and translates by −position.
    void setGLMatrixes();
    // "Camera : [x,y,z], pitch = p, heading = h" on standard output.
    void printInfo() const;

private:
    float pitch = 0;
    float heading = 0;
    float maxPitchStep = 5;
    float maxHeadingStep = 5;
    float maxVelocityStep = 100;
    float velocity = 0;
    Vector<float, 3> direction;
    Quaternion orientation;
    Quaternion pitchQuat;
    Quaternion headingQuat;
    Vector<float, 3> position;
    Matrix<float, 4, 4, 16> matrix;
};
