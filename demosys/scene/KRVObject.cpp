/*
 * Computes each node's transform for the frame and draws nodes either through the GL matrix stack
 * or at a world matrix computed beforehand. transform() writes the frame's local transform into
 * the working matrix, from curves or from the local matrix plus spin. calcGlobalData then
 * multiplies the parent's matrix in on the left, so calcGlobalDataRecursive must run top-down
 * before drawInstanced reads the working matrices as world matrices. drawRecursive calls transform
 * again and pushes the result onto the GL stack, so on that path the working matrix holds only the
 * local transform. Shader instances receive the object's material, or the shared default one.
 */
#include "demosys/scene/KRVObject.h"

#include <GL/glew.h>

#include <iostream>

#include "demosys/animation/KRVAnimation.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/ShaderInstance.h"
#include "demosys/gpu/Texture.h"
#include "demosys/gpu/VBO.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/scene/DebugLines.h"
#include "demosys/timing/KRVAnimTimer.h"

namespace {

// Degrees-to-radians factor: 90 * kDegrees is about 1.5708.
const float kDegrees = 3.1415927f / 180.0f;

using Mat = KRVObject::Mat;

// The effects' turn of a placed object. Its Y matrix turns X towards +Z (element 2 is +sin), the
// opposite sense to glRotate's; X and Z turn as glRotate does.
Mat rotationZYX(const Vector<float, 3>& degrees) {
    // Read right to left, a vector is turned about X first, then about Y, then about Z.
    return Mat::rotationZ(degrees.z * kDegrees) * Mat::rotationY(-degrees.y * kDegrees) *
           Mat::rotationX(degrees.x * kDegrees);
}

}  // namespace

// One shared instance for every object without a material, so changing it changes all of them.
KRVMaterial KRVObject::defaultMaterial;

void KRVObject::setShaderInstanceRecursive(ShaderInstance* s) {
    shaderInstance = s;
    for (KRVObject* child : children)
        child->setShaderInstanceRecursive(s);
}

void KRVObject::setConstantRotation(Vector<float, 3> axis, float speed) {
    // transform applies the spin only when there is no animation and the speed is above zero; a
    // negative speed gives no spin.
    spinAxis = axis;
    spinSpeed = speed;
}

void KRVObject::setVisible(bool v, bool recursive) {
    visible = v;
    if (recursive)
        for (KRVObject* child : children)
            child->setVisible(v, true);
}

void KRVObject::setGlobalTranslation(Vector<float, 3> t, bool recursive) {
    // Only the translation is replaced and the rotation stays. With recursion, every descendant
    // gets the same absolute t, not an offset from its own position.
    workingMatrix.setTranslation(t);
    if (recursive)
        for (KRVObject* child : children)
            child->setGlobalTranslation(t, true);
}

void KRVObject::setGlobalRotation(Vector<float, 3> degrees, bool recursive) {
    // Multiplying on the right turns the object in its own frame and keeps its position. Repeated
    // calls accumulate until the next transform resets the matrix.
    workingMatrix = workingMatrix * rotationZYX(degrees);
    if (recursive)
        for (KRVObject* child : children)
            child->setGlobalRotation(degrees, true);
}

void KRVObject::printLocalMatrix() const {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            std::cout << localMatrix.at(row, col) << (col < 3 ? " " : "");
        std::cout << std::endl;
    }
}

void KRVObject::transform(float time) {
    // An own timer overrides the time the caller passed in.
    if (animTimer)
        time = animTimer->getTime();
    if (animation) {
        // Without a translation curve, whatever translation the working matrix already holds is
        // kept.
        Vector<float, 3> t = workingMatrix.getTranslation();
        Vector<float, 3> r;
        if (animation->hasTranslationCurve())
            t = animation->getTranslation(time);
        if (animation->hadRotationCurve())
            r = animation->getRotation(time);
        // The curves' Y and Z rotation channels turn about Z and Y.
        workingMatrix = Mat::rotationZ(-r.y * kDegrees) * Mat::rotationY(r.z * kDegrees) *
                        Mat::rotationX(r.x * kDegrees);
        workingMatrix.setTranslation(t);
        // An animated object ignores its local matrix and its spin.
        return;
    }
    // The matrix is reset every frame, so the spin angle is absolute in time: speed 30 at time 2
    // gives 60 degrees.
    workingMatrix = localMatrix;
    if (spinSpeed > 0) {
        const float a = spinSpeed * time;
        // Each axis factor scales the angle: with axis (0,1,0), speed 45 and time 2, the object
        // turns 90 degrees about Y. The turns are appended in X, Y, Z order.
        if (spinAxis.x != 0)
            workingMatrix = workingMatrix * Mat::rotationX(spinAxis.x * a * kDegrees);
        if (spinAxis.y != 0)
            workingMatrix = workingMatrix * Mat::rotationY(spinAxis.y * a * kDegrees);
        if (spinAxis.z != 0)
            workingMatrix = workingMatrix * Mat::rotationZ(spinAxis.z * a * kDegrees);
    }
}

void KRVObject::calcGlobalData(float time, const Mat& parentMatrix) {
    transform(time);
    // The parent's matrix goes on the left, so it applies after the child's own transform.
    workingMatrix = parentMatrix * workingMatrix;
}

void KRVObject::calcGlobalDataRecursive(float time, const Mat& parentMatrix) {
    calcGlobalData(time, parentMatrix);
    for (KRVObject* child : children)
        child->calcGlobalDataRecursive(time, workingMatrix);
}

void KRVObject::drawRecursive(float time, bool force, int mode, bool noShader) {
    // Returning before the children hides the whole subtree; force draws it anyway.
    if (!visible && !force)
        return;
    // The push and pop let children build on this transform while siblings start clean.
    glPushMatrix();
    transform(time);
    glMultMatrixf(workingMatrix.data());
    draw(mode, noShader);
    for (KRVObject* child : children)
        child->drawRecursive(time, force, mode, noShader);
    glPopMatrix();
}

void KRVObject::draw(int mode, bool noShader) {
    // A grouping node has no box to outline.
    if (!mesh)
        return;
    if (!noShader) {
        // Without an instance, only the bounding box is drawn, whatever the mode.
        if (!shaderInstance) {
            drawBBox();
            return;
        }
        shaderInstance->use(materialOrDefault());
    }
    if (mode == 0)
        mesh->draw();
    else if (mode == 1)
        mesh->drawWireframe();
    else
        drawBBox();
    // The release pairs with the use above and is skipped under the same condition.
    if (!noShader)
        shaderInstance->release();
}

void KRVObject::drawInstanced(ShaderInstance* previous, ShaderInstance* next) {
    glPushMatrix();
    glMultMatrixf(workingMatrix.data());
    if (shaderInstance) {
        if (shaderInstance != previous)
            shaderInstance->use(materialOrDefault());
    } else {
        // Without an instance the fixed-function pipeline draws with the material's colours.
        materialOrDefault()->use();
    }
    // There is no mesh check here: draw groups hold only objects that have a mesh.
    mesh->drawInstanced();
    // The last object of a run sharing an instance releases it; a null next always differs from a
    // set instance.
    if (shaderInstance && shaderInstance != next)
        shaderInstance->release();
    glPopMatrix();
}

void KRVObject::drawInstanced() {
    // A non-null instance never equals null, so it is always used and released.
    drawInstanced(nullptr, nullptr);
}

void KRVObject::bindShaders() {
    if (shaderInstance)
        shaderInstance->use(materialOrDefault());
}

void KRVObject::releaseShaders() {
    if (shaderInstance)
        shaderInstance->release();
}

void KRVObject::drawBBox() {
    if (!mesh)
        return;
    // Restores the GL_COLOR_MATERIAL enable afterwards. While it is on, the current GL colour
    // supplies ambient and diffuse for the lines instead of the material.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    DebugLines::box(mesh->getBBoxMin(), mesh->getBBoxMax());
    glPopAttrib();
}

void KRVObject::drawBBoxRecurive() {
    glPushMatrix();
    // Uses the local matrix, so the boxes show the scene-file placement without animation or spin.
    glMultMatrixf(localMatrix.data());
    drawBBox();
    for (KRVObject* child : children)
        child->drawBBoxRecurive();
    glPopMatrix();
}

void KRVObject::drawTranslation(Vector<float, 3> p, float size) {
    glBegin(GL_LINES);
    DebugLines::crossVertices(p, size);
    glEnd();
}

Vector<float, 3> KRVObject::ancestorTranslation() const {
    Vector<float, 3> sum;
    // Only translations are summed: a parent at (1,0,0) and a child at (0,2,0) give (1,2,0).
    for (const KRVObject* o = this; o; o = o->parent)
        sum += o->localMatrix.getTranslation();
    return sum;
}

Vector<float, 3> KRVObject::getBBoxMin() const {
    const Vector<float, 3> shift = ancestorTranslation();
    // Without a mesh, min and max are both this point.
    return mesh ? mesh->getBBoxMin() + shift : shift;
}

Vector<float, 3> KRVObject::getBBoxMax() const {
    const Vector<float, 3> shift = ancestorTranslation();
    return mesh ? mesh->getBBoxMax() + shift : shift;
}

void KRVObject::mapTextureData() {
    // Does nothing without a material, a map name or a pool, and leaves any earlier texture in
    // place.
    if (!material || material->getDiffuseMap().empty() || !KRVDemosys::textureDataPool)
        return;
    // The material may be shared, so every object using it sees the new texture.
    material->setDiffuseTexture(KRVDemosys::textureDataPool->getTexture(material->getDiffuseMap()));
}

KRVObject* KRVObject::clone(std::string cloneName) const {
    KRVObject* copy = new KRVObject();
    copy->name = std::move(cloneName);
    copy->mesh = mesh;
    copy->material = material;
    copy->shaderInstance = shaderInstance;
    copy->parent = parent;
    copy->animation = animation;
    copy->animTimer = animTimer;
    copy->visible = visible;
    // The slots are null until cloneObjectsRecursive fills them; any recursive walk before then
    // would dereference null.
    copy->children.assign(children.size(), nullptr);
    return copy;
}
