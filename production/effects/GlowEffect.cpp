/*
 * Runs the glow as downsample, horizontal blur, vertical blur and screen mix, each bound to its
 * own framebuffer and timed under its own profiler name. The vertical target is the only link
 * between the blur and the mix, so when the blur is skipped it is cleared instead.
 */
#include "production/effects/GlowEffect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

void GlowEffect::registerTracks() {
    addTrack("pre_brightness", preBrightness);
    addTrack("pre_contrast", preContrast);
    addTrack("post_brightness", postBrightness);
    addTrack("post_contrast", postContrast);
    addTrack("blur_radius", blurRadius);
    addTrack("kernel_amp", kernelAmp);
}

void GlowEffect::init() {
    for (FBO* fbo : {glowSource, blurSource, horizontalTarget, verticalTarget})
        FBO::getColorBuffer(fbo, 0)->setInterpolation(GL_LINEAR);
}

void GlowEffect::blurPass(Shader* shader, FBO* source, FBO* into, unsigned int time) {
    // The profiler label is chosen by which shader was passed, so any shader other than blurX is
    // reported as "blur_y".
    FrameScope scope(shader == blurX ? "blur_x" : "blur_y");
    FBO::bind(into);
    shader->use();
    shader->setTextureUnit0("source", FBO::getColorBuffer(source, 0));
    shader->setUniform1f("blur_radius", blurRadius->getValue(time));
    // Texture size is the width of the pass's source, so the horizontal pass sees the blur
    // source's width and the vertical pass sees the horizontal target's.
    shader->setUniform1f("texture_size", static_cast<float>(FBO::getWidth(source)));
    shader->setUniform1f("adjustment", kernelAmp->getValue(time));
    shader->setUniform1f("brightness", postBrightness->getValue(time));
    shader->setUniform1f("contrast", postContrast->getValue(time));
    Geometry::drawUnitQuad();
    shader->release();
}

void GlowEffect::draw(unsigned int time, unsigned int, FBO* target) {
    Geometry::PushAllMatices();
    // Saves the enable bits so that blending returns as it was; depth testing and culling are then
    // forced on after the pop, whatever they were before.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    if (kernelAmp->getValue(time) > 0.0f) {
        {
            FrameScope scope("downsample");
            FBO::bind(blurSource);
            FBO::draw(glowSource);
        }
        blurPass(blurX, blurSource, horizontalTarget, time);
        blurPass(blurY, horizontalTarget, verticalTarget, time);
    } else {
        // The blur scales its sum by the kernel amplitude: at 0 or below it is black whatever its
        // source, and the glow source passes through.
        FBO::clearNow(verticalTarget);
    }

    FrameScope scope("mix");
    FBO::bind(target);
    mix->use();
    mix->setTextureUnit0("source0", FBO::getColorBuffer(verticalTarget, 0));
    mix->setTextureUnit1("source1", FBO::getColorBuffer(glowSource, 0));
    Geometry::drawUnitQuad();
    mix->release();

    glPopAttrib();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    Geometry::PopAllMatrices();
}
