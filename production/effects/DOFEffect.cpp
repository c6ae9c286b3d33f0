/*
 * Builds the blur chain each frame by copying the sharp frame into level1, level1 into level2 and
 * level2 into level3. It then draws one full-screen pass of the "DOF" shader into the target, with
 * all four images, the depth source's depth texture, the level widths and the focus range.
 */
#include "production/effects/DOFEffect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

// Out-of-class definitions of the constants, which C++ before 17 needs wherever they are bound to
// a reference.
constexpr float DOFEffect::kNear;
constexpr float DOFEffect::kFar;

void DOFEffect::registerTracks() {
    addTrack("focus_point", focusPoint);
    addTrack("focus_range", focusRange);
}

void DOFEffect::init() {
    for (FBO* fbo : {sharpFrame, level1, level2, level3})
        FBO::getColorBuffer(fbo, 0)->setInterpolation(GL_LINEAR);
}

void DOFEffect::draw(unsigned int time, unsigned int, FBO* target) {
    Geometry::PushAllMatices();
    // The copies and the mix must not depend on depth left in the targets; the caller's depth
    // test comes back afterwards.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    // Each level is filled from the one before it, so the order of the list sets the order of the
    // copies.
    FBO* from = sharpFrame;
    for (FBO* level : {level1, level2, level3}) {
        FBO::bind(level);
        FBO::clearLater(level);
        FBO::draw(from);
        from = level;
    }

    FBO::bind(target);
    FBO::clearLater(target);
    shader->use();
    shader->setTextureUnit0("original", FBO::getColorBuffer(sharpFrame, 0));
    shader->setTextureUnit1("level1", FBO::getColorBuffer(level1, 0));
    shader->setTextureUnit2("level2", FBO::getColorBuffer(level2, 0));
    shader->setTextureUnit3("level3", FBO::getColorBuffer(level3, 0));
    // The depth comes from depthSource, not from sharpFrame, so the two may be different
    // framebuffers.
    shader->setTextureUnit(4, "depth_buffer", FBO::getDepthBuffer(depthSource));
    shader->setUniform1f("level1_size", static_cast<float>(FBO::getWidth(level1)));
    shader->setUniform1f("level2_size", static_cast<float>(FBO::getWidth(level2)));
    shader->setUniform1f("level3_size", static_cast<float>(FBO::getWidth(level3)));
    shader->setUniform1f("near", kNear);
    shader->setUniform1f("far", kFar);
    shader->setUniform1f("focus_range", focusRange->getValue(time));
    Geometry::drawUnitQuad();
    shader->release();
    glPopAttrib();
    Geometry::PopAllMatrices();
}
