/*
 * Registers four tracks that feed the warp shader's uniforms and sets both textures to repeat.
 * Each frame it draws one unit quad with those textures, then advances the angle by frameTime /
 * 1000.
 */
#include "production/effects/WarpspeedEffect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

void WarpspeedEffect::registerTracks() {
    addTrack("move", move);
    addTrack("intensity", intensity);
    addTrack("speedlayer_alpha", speedlayerAlpha);
    addTrack("accelerate", accelerate);
}

void WarpspeedEffect::init() {
    // Repeat wrapping lets scroll values beyond 1 keep tiling the textures instead of smearing
    // their edges.
    texture1->setTextureWrap(GL_REPEAT);
    texture2->setTextureWrap(GL_REPEAT);
    // Resetting the angle here means that running init again restarts the turn from 0.
    angle = 0.0f;
}

void WarpspeedEffect::draw(unsigned int time, unsigned int frameTime, FBO* target) {
    FBO::bind(target);
    FBO::clearLater(target);
    Geometry::PushAllMatices();
    // The pass fills the view whatever depth the target holds; the depth test comes back after.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    shader->use();
    shader->setTextureUnit0("tex", texture1);
    shader->setTextureUnit1("tex2", texture2);
    shader->setUniform1f("scroll", move->getValue(time));
    shader->setUniform1f("intensity", intensity->getValue(time));
    shader->setUniform1f("zangle", angle);
    shader->setUniform1f("speedlayer_alpha", speedlayerAlpha->getValue(time));
    shader->setUniform1f("accelerate", accelerate->getValue(time));
    Geometry::drawUnitQuad();
    shader->release();
    // Popping the enable bits restores the caller's depth-test state.
    glPopAttrib();
    // The angle is advanced after the uniform is set, so this frame draws with the old angle. A 16
    // ms frame adds 0.016.
    angle += static_cast<float>(frameTime) * 0.001f;
    Geometry::PopAllMatrices();
}
