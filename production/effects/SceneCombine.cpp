/*
 * Binds the renderer's G-buffer colour, light-buffer colour and material texture to units 0 to 2,
 * adds the G-buffer depth on unit 3 only when depth is asked for, and draws one full-screen quad
 * through the combine shader.
 */
#include "production/effects/SceneCombine.h"

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/render/DeferredRenderer.h"

void combineScene(DeferredRenderer* renderer, Shader* combine, bool depth) {
    FrameScope scope("combine");
    combine->use();
    combine->setTextureUnit(0, "diffuseMap", FBO::getColorBuffer(renderer->getGbuffer(), 0));
    combine->setTextureUnit(1, "lightMap", FBO::getColorBuffer(renderer->getLightbuffer(), 0));
    combine->setTextureUnit(2, "materialBuffer", renderer->GetMaterialTexture());
    // Without depth, unit 3 is left as it was.
    if (depth)
        combine->setTextureUnit(3, "depthBuffer", FBO::getDepthBuffer(renderer->getGbuffer()));
    Geometry::drawUnitQuadFullscreen();
    combine->release();
}
