/*
 * Derives a 16:9 letterboxed viewport and a perspective projection from the stored resolution and
 * applies them to GL. initView or resize must run before setView; until then the viewport is 0 by
 * 0.
 */
#include "demosys/core/ScreenMetrics.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

ScreenMetrics::ScreenMetrics()
    : quality(2), height(0), width(0), fieldOfView(50.0f), projection{},
      viewportX(0), viewportY(0), viewportHeight(0), viewportWidth(0), aspect(1.0f),
      fullscreen(true), fullscreenOverride(false), fsaaSamples(0), vsync(true), vsyncOverride(false),
      horizontalFactor(1.0f), verticalFactor(0.5625f), nearPlane(1.0f), farPlane(800.0f) {
    projection[0] = projection[5] = projection[10] = projection[15] = 1.0f;
}

void ScreenMetrics::initView() {
    horizontalFactor = 1.0f;
    verticalFactor = 0.5625f;
    viewportX = 0;
    viewportWidth = width;
    // Example: 1280×1024 gives a height of 720 at y = 152, while 1920×800 gives 1080 at y = −140,
    // cropping the top and bottom.
    viewportHeight = static_cast<int>(static_cast<float>(width) * verticalFactor);
    viewportY = static_cast<int>(static_cast<float>(height - viewportHeight) * 0.5f);
    aspect = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    fieldOfView = 50.0f;
}

void ScreenMetrics::resize(int w, int h) {
    setResolution(w, h);
    initView();
}

void ScreenMetrics::updateMatrix() {
    // The constant is π/360, so f is the cotangent of half the field of view in degrees: a field
    // of view of 50 gives about 2.14.
    const float f = static_cast<float>(1.0 / std::tan(fieldOfView * 0.008726646259971648));
    const float n = nearPlane, F = farPlane;
    std::memset(projection, 0, sizeof projection);
    projection[0] = f / aspect;
    projection[5] = f;
    projection[10] = (n + F) / (n - F);
    projection[11] = -1.0f;
    projection[14] = 2.0f * n * F / (n - F);
}

void ScreenMetrics::setView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(viewportX, viewportY, viewportWidth, viewportHeight);
    updateMatrix();
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
}
