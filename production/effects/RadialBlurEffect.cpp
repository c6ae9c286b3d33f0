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
    // The copies must not depend on depth left in the framebuffers; the caller's depth test and
    // culling come back afterwards.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    zoomFactor = 1.0f;
    alpha = 1.0f;

    {
        FrameScope scope("copies");
        FBO::bind(workA);
        FBO::draw(source);
        FBO::bind(unblurredCopy);
        FBO::draw(source);
        FBO::clearNow(workB);
    }

    zoomStep = 1.0f / kPasses;
    alphaStep = 1.0f / numPasses->getValue(time);
    const float strength = multiply->getValue(time);
    {
        FrameScope scope("passes");
        for (int pass = 0; pass < kPasses; ++pass) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            zoomShader->use();
            zoomShader->setUniform1f("zoom_factor", zoomFactor);
            zoomShader->setUniform1f("alpha", alpha);
            zoomShader->setUniform1f("multiply", strength);
            zoomShader->setTextureUnit0("Texture", FBO::getColorBuffer(workA, 0));
            FBO::bind(workB);
            FBO::draw(workA);
            zoomShader->release();
            glDisable(GL_BLEND);
            FBO::bind(workA);
            FBO::draw(workB);
            alpha -= alphaStep;
            zoomFactor += zoomStep;
        }
    }

    FrameScope scope("mix");
    FBO::bind(target);
    mix->use();
    mix->setTextureUnit0("source0", FBO::getColorBuffer(workB, 0));
    mix->setTextureUnit1("source1", FBO::getColorBuffer(unblurredCopy, 0));
    Geometry::drawUnitQuad();
    mix->release();
    glPopAttrib();
    Geometry::PopAllMatrices();
}
