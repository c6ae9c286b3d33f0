/*
 * Advances and draws the loading bar. tick() updates the fraction and then either redraws at once
 * or marks the bar behind when the last redraw was too recent. flush() catches up on a marked
 * tick, and redraw() records when it drew. draw() places three nested quads between beginScreen()
 * and endScreen(), which save and restore the caller's GL state around a cleared screen without
 * depth test and then swap buffers.
 */
#include "demosys/loader/ProgressBar.h"

#include <GL/glew.h>
#include <SDL.h>

#include "demosys/gpu/Geometry.h"

ProgressBar::ProgressBar() = default;

ProgressBar::ProgressBar(float height, float width, float centreY, int totalTicks)
    : height(height), width(width), centreY(centreY), totalTicks(totalTicks) {}

void ProgressBar::tick() {
    if (ticks >= totalTicks)
        return;
    ++ticks;
    // The guard above only lets this run while ticks stays below totalTicks, so the divisor is at
    // least 1 here. For example, 3 of 12 ticks gives 0.25.
    progress = static_cast<float>(ticks) / static_cast<float>(totalTicks);
    // Until the first redraw there is no lastRedraw to compare with, so the first tick always
    // draws.
    const bool soon = redrawn && std::chrono::steady_clock::now() - lastRedraw < minRedrawInterval;
    // A tick that reaches the total is drawn however soon it comes, so the bar is never left short
    // of full.
    if (soon && ticks != totalTicks)
        behind = true;
    else
        redraw();
}

void ProgressBar::flush() {
    if (behind)
        redraw();
}

void ProgressBar::redraw() {
    draw();
    lastRedraw = std::chrono::steady_clock::now();
    redrawn = true;
    behind = false;
}

std::string ProgressBar::getResource(int index) const {
    if (index < 0 || index >= getResourceCount())
        return std::string();
    return resourceFiles[index];
}

void ProgressBar::beginScreen() {
    // Loading steps run between draws with whatever state they left (an effect's init may enable
    // depth test, culling or texturing): keep the screen independent of it and hand it back unchanged.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_TRANSFORM_BIT |
                 GL_TEXTURE_BIT);
    Geometry::PushAllMatices();
    glDisable(GL_DEPTH_TEST);  // the depth buffer is not cleared between draws
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ProgressBar::endScreen() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_COLOR_MATERIAL);
    Geometry::PopAllMatrices();
    glPopAttrib();  // also the caller's matrix mode
    SDL_GL_SwapBuffers();
}

namespace {
void quad(float left, float bottom, float right, float top) {
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}
}  // namespace

void ProgressBar::draw() {
    beginScreen();
    // The bar is centred on x = 0, so its outer white quad spans from -width/2 to width/2. With
    // width 1.2 that is -0.6 to 0.6.
    const float left = -width / 2.0f;
    const float bottom = centreY - height / 2.0f;
    const float top = centreY + height / 2.0f;
    quad(left, bottom, width / 2.0f, top);
    glColor3f(0.0f, 0.0f, 0.0f);
    // The black inset sits 0.01 in from the sides and 0.012 in from the top and bottom, which
    // leaves a thin white frame.
    quad(left + 0.01f, bottom + 0.012f, width / 2.0f - 0.01f, top - 0.012f);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The fill's right edge is left + 0.015 + (width - 0.03) × progress. With width 1.2 and
    // progress 0.5 this is -0.6 + 0.015 + 0.585 = 0. At progress 1 it stops 0.015 inside the
    // frame.
    quad(left + 0.015f, bottom + 0.019f, left + 0.015f + (width - 0.03f) * progress, top - 0.019f);
    endScreen();
}
