/*
 * Derives a light's orientation and direction from its matrix and Euler angles. It builds the
 * view-space volume matrix for deferred drawing, sets up the matching fixed-function GL light, and
 * draws a debug marker; all of these start from getOrientedMatrix.
 */
#include "demosys/scene/KRVLight.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/scene/DebugLines.h"

namespace {

const float kDegrees = 3.1415927f / 180.0f;

using Mat = Matrix<float, 4, 4, 16>;

}  // namespace

Mat KRVLight::getOrientedMatrix() const {
    return matrix * Mat::rotationX(rotation.x * kDegrees) * Mat::rotationY(rotation.y * kDegrees) *
           Mat::rotationZ(rotation.z * kDegrees);
}

Vector<float, 3> KRVLight::getDirection() const {
    // -Z is the shining axis of M * R; normalising removes any scale the matrix carries.
    Vector<float, 3> d = getOrientedMatrix().transformVector(Vector<float, 3>(0.0f, 0.0f, -1.0f));
    return d.normalize();
}

void KRVLight::calcGlobal(Mat view) {
    switch (type) {
    case CONE: {
        // The base width comes from the half-angle: radius 10 and angle 60 give 2·10·tan 30° ≈
        // 11.5.
        const float width = 2.0f * radius * std::tan(coneAngle * 0.5f * kDegrees);
        globalMatrix = view * getOrientedMatrix() * Mat::scaling(Vector<float, 3>(width, width, radius));
        break;
    }
    case POINT:
        // Only the position is taken, so M's rotation and scale do not reach the point volume.
        globalMatrix = view * Mat::translation(getPosition()) *
                       Mat::scaling(Vector<float, 3>(radius, radius, radius));
        break;
    default:
        globalMatrix = view * getOrientedMatrix();
        break;
    }
}

void KRVLight::enable(unsigned int index) {
    glLight = GL_LIGHT0 + index;
    enabled = true;
    glEnable(glLight);
    glLightfv(glLight, GL_DIFFUSE, color.data());
    const Vector<float, 3> p = getPosition();
    const Vector<float, 3> d = getDirection();
    if (type == DIRECTIONAL) {
        // GL wants the direction towards the light, with w = 0.
        const GLfloat towards[4] = {-d.x, -d.y, -d.z, 0.0f};
        glLightfv(glLight, GL_POSITION, towards);
    } else {
        const GLfloat position[4] = {p.x, p.y, p.z, 1.0f};
        glLightfv(glLight, GL_POSITION, position);
    }
    if (type == CONE) {
        glLightfv(glLight, GL_SPOT_DIRECTION, d.data());
        // GL accepts spot cut-offs of 0 to 90 or exactly 180, so the half-angle is capped at 90,
        // and 180 turns the spot off for the other types.
        glLightf(glLight, GL_SPOT_CUTOFF, std::fmin(coneAngle * 0.5f, 90.0f));
    } else {
        glLightf(glLight, GL_SPOT_CUTOFF, 180.0f);
    }
}

void KRVLight::disable() {
    // A light that was never enabled issues no GL call.
    if (enabled)
        glDisable(glLight);
    enabled = false;
}

void KRVLight::draw(float size) {
    const Vector<float, 3> p = getPosition();
    const Vector<float, 3> d = getDirection() * (size * 2.0f);
    // Saves colour, lighting and texture state so the marker draws unlit and untextured, and the
    // caller's state comes back.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(color.x, color.y, color.z);
    glBegin(GL_LINES);
    DebugLines::crossVertices(p, size);
    // Non-point lights add a line of length 2·size from p along their direction.
    if (type != POINT) {
        glVertex3fv(p.data());
        const Vector<float, 3> tip = p + d;
        glVertex3fv(tip.data());
    }
    glEnd();
    glPopAttrib();
}
