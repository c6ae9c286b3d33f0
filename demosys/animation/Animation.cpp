/*
 * Evaluates a keyframe path and draws debug views of it. next maps progress t to a segment index
 * and fraction and hands them to lerp or catmullRom. Those write position, pitch and heading into
 * members that the getters and controllers read afterwards, and the draw methods reuse the same
 * members.
 */
#include "demosys/animation/Animation.h"

#include <GL/glew.h>

#include <cmath>
#include <iostream>

#include "demosys/animation/AnimationCameraController.h"
#include "demosys/animation/AnimationObjectController.h"
#include "demosys/animation/CatmullRom.h"
#include "demosys/animation/Keyframe.h"

Animation::~Animation() {
    for (Keyframe* k : keyframes)
        delete k;
}

void Animation::lerp(int i, float f) {
    const Keyframe& a = *keyframes[static_cast<std::size_t>(i)];
    const Keyframe& b = *keyframes[static_cast<std::size_t>(i + 1)];
    position = a.getPosition() * (1 - f) + b.getPosition() * f;
    pitch = a.getPitch() + (b.getPitch() - a.getPitch()) * f;
    heading = a.getHeading() + (b.getHeading() - a.getHeading()) * f;
}

// Needs keyframes i to i + 3. The result runs from keyframe i + 1 at f = 0 to keyframe i + 2 at f
// = 1, each coordinate and angle separately.
void Animation::catmullRom(int i, float f) {
    const Keyframe* k[4];
    for (int j = 0; j < 4; ++j)
        k[j] = keyframes[static_cast<std::size_t>(i + j)];
    for (int c = 0; c < 3; ++c)
        position[c] = catmullrom::value(k[0]->getPosition()[c], k[1]->getPosition()[c], k[2]->getPosition()[c],
                                        k[3]->getPosition()[c], f);
    pitch = catmullrom::value(k[0]->getPitch(), k[1]->getPitch(), k[2]->getPitch(), k[3]->getPitch(), f);
    heading = catmullrom::value(k[0]->getHeading(), k[1]->getHeading(), k[2]->getHeading(), k[3]->getHeading(), f);
}

void Animation::next(double t) {
    const int n = countKeyFrames();
    if (interpolation == LINEAR) {
        const int segments = n - 1;
        // Example: 5 keyframes give 4 segments, and t = 0.6 gives x = 2.4, segment 2, fraction
        // 0.4. t = 1 gives segment 4, which is out of range.
        const float x = static_cast<float>(segments * t);
        const int i = static_cast<int>(std::floor(x));
        // Also catches paths of fewer than two keyframes, where segments is zero or negative.
        if (i >= segments || i < 0) {
            std::cout << "OUT OF RANGE " << i << std::endl;
            return;
        }
        lerp(i, std::fmod(x, 1.0f));
    } else if (interpolation == CATMULL_ROM) {
        const int segments = n - 3;
        // Example: 6 keyframes give 3 spans, and t = 0.5 gives x = 1.5, span 1. That span reads
        // keyframes 1 to 4 and lies between keyframes 2 and 3.
        const float x = static_cast<float>(segments * t);
        const int i = static_cast<int>(std::floor(x));
        // n - 4 equals segments - 1, so this is the same bound as the linear case; fewer than four
        // keyframes always land here.
        if (i > n - 4 || i < 0) {
            std::cout << "OUT OF RANGE [" << (n - 4) << "] -> " << i << std::endl;
            return;
        }
        catmullRom(i, std::fmod(x, 1.0f));
    }
}

AnimationCameraController* Animation::getCameraController() {
    return new AnimationCameraController(this);
}

AnimationObjectController* Animation::getObjectController() {
    auto* controller = new AnimationObjectController();
    controller->setAnimation(this);
    return controller;
}

std::string Animation::toString() const {
    return "Animation { keyframes = " + std::to_string(keyframes.size()) + " }\n";
}

void Animation::print() const {
    std::cout << "KRVANI1" << "\n";
    std::cout << "keyframes " << keyframes.size() << "\n";
    for (const Keyframe* k : keyframes) {
        const Vector<float, 3> p = k->getPosition();
        std::cout << "pos " << p.x << " " << p.y << " " << p.z << "\n";
        std::cout << "rot " << k->getPitch() << " " << k->getHeading() << "\n";
    }
    std::cout << std::flush;
}

void Animation::draw() {
    glPushMatrix();
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (std::size_t i = 0; i + 1 < keyframes.size(); ++i) {
        position = keyframes[i]->getPosition();
        glVertex3fv(position.data());
        position = keyframes[i + 1]->getPosition();
        glVertex3fv(position.data());
    }
    glEnd();
    glLineWidth(1.0f);
    glPopMatrix();
}

void Animation::drawCatmul() {
    const int n = countKeyFrames();
    if (n < 5)
        return;
    glPushMatrix();
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    Vector<float, 3> previous = keyframes[0]->getPosition();
    // Ten samples per span, at f = 0 to 0.9. previous starts at keyframe 0, so the first line runs
    // from keyframe 0 to keyframe 1. The end point of the last span is not drawn.
    for (int i = 0; i < n - 3; ++i)
        for (int step = 0; step < 10; ++step) {
            catmullRom(i, static_cast<float>(step) / 10.0f);
            glVertex3fv(previous.data());
            glVertex3fv(position.data());
            previous = position;
        }
    glEnd();
    glLineWidth(1.0f);
    glPopMatrix();
}
