/*
 * Draws the final picture in three steps: one full-screen shader pass from sourceFBO with grading,
 * distortion, aberration, vignette, fade and noise, then black bars outside a movable frame, then
 * an optional overlay picked by a track. Two values carry over between frames, the noise offset
 * and the distortion scroll. Init resets both and must run after distortTexture and the overlay
 * textures are set.
 */
#include "production/effects/PostProcessEffect.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

void PostProcessEffect::registerTracks() {
    addTrack("aberration", aberration);
    addTrack("brightness", brightness);
    addTrack("contrast", contrast);
    addTrack("negative", negative);
    addTrack("fade", fade);
    addTrack("fade_r", fadeR);
    addTrack("fade_g", fadeG);
    addTrack("fade_b", fadeB);
    addTrack("noise_strength", noiseStrength);
    addTrack("vignett_radius", vignettRadius);
    addTrack("distort", distort);
    addTrack("frame_pos_x", framePosX);
    addTrack("frame_pos_y", framePosY);
    addTrack("frame_width", frameWidth);
    addTrack("frame_height", frameHeight);
    addTrack("overlay", overlay);
}

void PostProcessEffect::init() {
    noiseOffset = 0.0f;
    distortScroll = 0.0f;
    overlayIndex = 0;
    distortTexture->setTextureWrap(GL_REPEAT);
    distortTexture->setInterpolation(GL_NEAREST);
    // Index 0 stands for no overlay, so a track value n selects overlay n directly.
    overlays = {nullptr, overlay1, overlay2, overlay3, overlay4, overlay5};
}

void PostProcessEffect::draw(unsigned int time, unsigned int frameTime, FBO* target) {
    Geometry::PushAllMatices();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    FBO::bind(target);
    FBO::clearLater(target);

    const float distortAmount = distort->getValue(time);
    shader->use();
    shader->setTextureUnit0("image", FBO::getColorBuffer(sourceFBO, 0));
    shader->setTextureUnit2("distortmap", distortTexture);
    shader->setUniform1f("distort_amount", distortAmount);
    shader->setUniform1f("distort_scroll", distortScroll);
    shader->setUniform1f("image_size", static_cast<float>(FBO::getWidth(sourceFBO)));
    shader->setUniform1f("aberration", aberration->getValue(time));
    shader->setUniform1f("brightness", brightness->getValue(time));
    shader->setUniform1f("contrast", contrast->getValue(time));
    shader->setUniform1f("negative", negative->getValue(time));
    shader->setUniform1f("fade", fade->getValue(time));
    shader->setUniform3f("fade_color", fadeR->getValue(time), fadeG->getValue(time), fadeB->getValue(time));
    shader->setUniform1f("vignett_radius", vignettRadius->getValue(time));
    shader->setTextureUnit1("noise", noiseTexture);
    shader->setUniform1f("noise_offset", noiseOffset);
    shader->setUniform1f("noise_strength", noiseStrength->getValue(time));
    Geometry::drawUnitQuad();
    shader->release();

    // The new values take effect in the next frame.
    noiseOffset += static_cast<float>(frameTime) * 0.00025f;
    // At 16 ms per frame the noise offset moves 0.004. The scroll advances only while distortion
    // is on, so it resumes where it stopped; each step is under 1 (16 ms adds 0.016), and the map
    // wraps by the repeat mode set in init.
    if (distortAmount > 0.0f)
        distortScroll += std::fmod(static_cast<float>(frameTime) * 0.001f, 1.0f);

    drawFrame(time);
    drawOverlay(time);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    Geometry::PopAllMatrices();
}

void PostProcessEffect::drawFrame(unsigned int time) {
    const float x0 = framePosX->getValue(time);
    const float y0 = framePosY->getValue(time);
    const float x1 = x0 + frameWidth->getValue(time);
    const float y1 = y0 - frameHeight->getValue(time);
    glColor4f(0, 0, 0, 1);
    glBegin(GL_QUADS);
    // top
    glVertex2f(-1, 1);
    glVertex2f(-1, y0);
    glVertex2f(1, y0);
    glVertex2f(1, 1);
    // bottom
    glVertex2f(-1, y1);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, y1);
    // left
    glVertex2f(-1, y0);
    glVertex2f(-1, y1);
    glVertex2f(x0, y1);
    glVertex2f(x0, y0);
    // right
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(1, y1);
    glVertex2f(1, y0);
    glEnd();
}

void PostProcessEffect::drawOverlay(unsigned int time) {
    // Truncated toward zero; a negative value, taken as unsigned, selects the last overlay.
    overlayIndex = static_cast<unsigned int>(static_cast<int>(overlay->getValue(time)));
    // A value of 2.7 selects overlay2, and 9 is held to overlay5.
    if (overlayIndex == 0)
        return;
    const unsigned int last = static_cast<unsigned int>(overlays.size() - 1);
    if (overlayIndex > last)
        overlayIndex = last;
    overlays[overlayIndex]->drawQuadBlendFS(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
