#include "production/effects/RadialBlurEffect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

void RadialBlurEffect::registerTracks() {
    addTrack("num_passes", numPasses);
    addTrack("multiply", multiply);
}

void RadialBlurEffect::init() {
    zoomFactor = 0.0f;
    alpha = 1.0f;
}

void RadialBlurEffect::draw(unsigned int time, unsigned int, FBO* target) {
    Geometry::PushAllMatices();
    // The passes must not depend on depth left in the framebuffers, and blend by themselves; the
    // caller's depth test, blending and culling come back afterwards.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    const float strength = multiply->getValue(time);
    if (strength > 0.0f) {
        screenOver(drawStreaks(time, strength), target);
    } else {
        // No streaks: every pass would blend black into black, and the source passes through.
        advance(kPasses, time);
        if (target && FBO::getWidth(target) == FBO::getWidth(source) &&
            FBO::getHeight(target) == FBO::getHeight(source)) {
            FrameScope scope("copy");
            FBO::copy(source, target);
        } else {
            FBO::clearNow(workB);
            screenOver(workB, target);
        }
    }
    glPopAttrib();
    Geometry::PopAllMatrices();
}

void RadialBlurEffect::screenOver(FBO* streaks, FBO* target) {
    FrameScope scope("mix");
    FBO::bind(target);
    mix->use();
    mix->setTextureUnit0("source0", FBO::getColorBuffer(streaks, 0));
    mix->setTextureUnit1("source1", FBO::getColorBuffer(source, 0));
    Geometry::drawUnitQuad();
    mix->release();
}

void RadialBlurEffect::advance(int passes, unsigned int time) {
    zoomFactor = 1.0f;
    alpha = 1.0f;
    zoomStep = 1.0f / kPasses;
    alphaStep = 1.0f / numPasses->getValue(time);
    for (int pass = 0; pass < passes; ++pass) {
        alpha -= alphaStep;
        zoomFactor += zoomStep;
    }
}

FBO* RadialBlurEffect::drawStreaks(unsigned int time, float strength) {
    FrameScope scope("passes");
    advance(0, time);
    // Each pass reads the previous one's picture and writes the next into the other buffer; the
    // first reads the source itself, sampled as a copy to the work size would be.
    FBO* read = source;
    FBO* write = workB;
    zoomShader->use();
    zoomShader->setUniform1f("multiply", strength);
    for (int pass = 0; pass < kPasses; ++pass) {
        // A pass of weight 0 or below would leave the picture as it is, and so would every later one.
        if (alpha <= 0.0f) {
            advance(kPasses, time);
            break;
        }
        zoomShader->setUniform1f("zoom_factor", zoomFactor);
        zoomShader->setUniform1f("alpha", alpha);
        zoomShader->setTextureUnit0("Texture", FBO::getColorBuffer(read, 0));
        FBO::bind(write);
        FBO::draw(read);
        read = write;
        write = write == workB ? workA : workB;
        alpha -= alphaStep;
        zoomFactor += zoomStep;
    }
    zoomShader->release();
    return read;
}
