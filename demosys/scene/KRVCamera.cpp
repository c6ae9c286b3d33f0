/*
 * Multiplies camera views onto the current GL matrix. A view comes from animation curves, from a
 * look-at with an up vector or a roll, or from an object's inverse world matrix.
 */
#include "demosys/scene/KRVCamera.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/animation/KRVAnimation.h"
#include "demosys/scene/KRVObject.h"

using Mat = Matrix<float, 4, 4, 16>;

void KRVCamera::use(float time) {
    Vector<float, 3> t, r;
    if (animation) {
        t = animation->getTranslation(time);
        r = animation->getRotation(time);
    }
    // Rotations are issued before the translation, so vertices are first moved by -t and then
    // turned.
    glRotatef(90.0f - r.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-r.z, 0.0f, 1.0f, 0.0f);
    glRotatef(-r.y, 0.0f, 0.0f, 1.0f);
    glTranslatef(-t.x, -t.y, -t.z);
}

void KRVCamera::lookAt(Vector<float, 3> eye, Vector<float, 3> centre, Vector<float, 3> up) {
    glMultMatrixf(Mat::lookAt(eye, centre, up).data());
}

void KRVCamera::lookAt(Vector<float, 3> eye, Vector<float, 3> centre, float roll) {
    // The roll turns the finished view about the eye's own viewing axis.
    const float a = roll * 3.1415927f / 180.0f;
    // Elements 0, 1, 4 and 5 hold a rotation by `a` about Z. Multiplied on the left of the look-at
    // matrix, it turns the image in eye space; a roll of 90 maps the view's x axis onto y.
    Mat rolled;
    rolled[0] = std::cos(a);
    rolled[1] = std::sin(a);
    rolled[4] = -std::sin(a);
    rolled[5] = std::cos(a);
    glMultMatrixf((rolled * Mat::lookAt(eye, centre, Vector<float, 3>(0.0f, -1.0f, 0.0f))).data());
}

void KRVCamera::attach(KRVObject* obj, Vector<float, 3> offset, Vector<float, 3> rotation) {
    glRotatef(rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(rotation.z, 0.0f, 0.0f, 1.0f);
    glTranslatef(offset.x, offset.y, offset.z);
    // The inverse undoes the object's placement, so the eye sits at the object's frame after the
    // offset and rotations.
    glMultMatrixf(obj->getGlobalMatrix().getInverse().data());
}
