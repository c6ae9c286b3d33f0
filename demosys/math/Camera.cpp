/*
 * Moves the free camera each frame. The change methods nudge pitch, heading and velocity by
 * clamped steps. setGLMatrixes rebuilds the orientation from the two angles and multiplies it onto
 * the modelview matrix. It then moves the position along the resulting view direction.
 */
#include "demosys/math/Camera.h"

#include <GL/glew.h>

#include <cmath>
#include <iostream>

namespace {
const float kDegToRad = 3.14159265358979f / 180.0f;

// Adds d to value, clamped to ±maxStep.
void step(float& value, float d, float maxStep) {
    // With maxStep 5: d = 12 adds 5, d = −12 adds −5, and d = 3 adds 3.
    value += std::fabs(d) < maxStep ? d : std::copysign(maxStep, d);
}
}  // namespace

Camera::Quaternion Camera::Quaternion::operator*(const Quaternion& b) const {
    Quaternion r;
    r.w = w * b.w - x * b.x - y * b.y - z * b.z;
    r.x = w * b.x + x * b.w + y * b.z - z * b.y;
    r.y = w * b.y - x * b.z + y * b.w + z * b.x;
    r.z = w * b.z + x * b.y - y * b.x + z * b.w;
    return r;
}

Matrix<float, 4, 4, 16> Camera::Quaternion::toMatrix() const {
    Matrix<float, 4, 4, 16> m;
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    return m;
}

void Camera::reset() {
    pitch = heading = velocity = 0;
    position = Vector<float, 3>();
}

void Camera::changePitch(float d) { step(pitch, d, maxPitchStep); }
void Camera::changeHeading(float d) { step(heading, d, maxHeadingStep); }
void Camera::changeVelocity(float d) { step(velocity, d, maxVelocityStep); }

void Camera::setGLMatrixes() {
    glMatrixMode(GL_MODELVIEW);

    // A rotation by θ is the quaternion (cos θ/2, sin θ/2 · axis), hence the halving. For example,
    // pitch 90° gives (0.707, 0.707, 0, 0) about x.
    const float p = pitch * kDegToRad * 0.5f, h = heading * kDegToRad * 0.5f;
    pitchQuat = Quaternion{std::cos(p), std::sin(p), 0, 0};
    headingQuat = Quaternion{std::cos(h), 0, std::sin(h), 0};
    // The heading turn applies first, then the pitch.
    orientation = pitchQuat * headingQuat;
    matrix = orientation.toMatrix();
    glMultMatrixf(matrix.data());

    // The direction comes from the matrix's third column, with z negated. The position then
    // advances by velocity once per call, so speed depends on how often this runs rather than on
    // elapsed time.
    direction = Vector<float, 3>(matrix[8], matrix[9], -matrix[10]);
    position += direction * velocity;
    // Issued after the rotation, so vertices are shifted by −position before they are rotated.
    glTranslatef(-position.x, -position.y, -position.z);
}

void Camera::printInfo() const {
    std::cout << "Camera : [" << position.x << "," << position.y << "," << position.z << "], pitch = " << pitch
              << ", heading = " << heading << std::endl;
}
