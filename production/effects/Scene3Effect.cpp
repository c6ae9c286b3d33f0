/*
 * Renders the scene's geometry buffer and then its light buffer through renderLightBuffer rather
 * than renderLightBuffer2, and copies that light buffer unchanged into the cleared target; time
 * plays no part.
 */
#include "production/effects/Scene3Effect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/render/DeferredRenderer.h"

void Scene3Effect::draw(unsigned int, unsigned int, FBO* target) {
    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer(scene, false);
    FBO::bind(target);
    FBO::clearLater(target);
    glDisable(GL_DEPTH_TEST);
    FBO::draw(renderer->getLightbuffer());
}
