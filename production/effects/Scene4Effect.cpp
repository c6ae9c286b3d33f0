/*
 * Drives scene 4 each frame from its tracks and the clock, then renders it through the deferred
 * renderer into the target. init looks up the 32 boxes with their two spots each, the five global
 * lights and the six greeting spots. Before rendering, draw sets the global lights' reach, aims
 * the greeting spots, turns the hall, scrolls the box faces and sets the spot angles. After the
 * combine, a translucent black quad applies the fade.
 */
#include "production/effects/Scene4Effect.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Texture.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "production/bindings/ShaderSaftblander.h"
#include "production/effects/SceneCombine.h"

void Scene4Effect::registerTracks() {
    addTrack("fade", fade);
    addTrack("rot_y", rotY);
    addTrack("greets", greets);
    addTrack("light_rot", lightRot);
    addTrack("globalI", globalI);
}

void Scene4Effect::init() {
    for (int n = 1; n <= 32; ++n) {
        const std::string box = "SB" + std::to_string(n);
        firstSpots.push_back(scene->getLightByName(box + "Spot0"));
        secondSpots.push_back(scene->getLightByName(box + "Spot1"));
        boxes.push_back(scene->getObjectByName(box));
    }
    // Only the first box's material is changed, and draw likewise reads only the first box's
    // shader binding.
    boxes.front()->getMaterial()->glowAmount = 1.0f;
    boxes.front()->getMaterial()->lightAmount = 0.0f;
    for (int i = 1; i <= 5; ++i)
        globals.push_back(scene->getLightByName("GlobalPoint" + std::to_string(i)));
    for (int k = 1; k <= 6; ++k) {
        KRVLight* spot = scene->getLightByName("SpotGreet" + std::to_string(k));
        spot->linearAttenuation = 0.0f;
        spot->setDeferredLightShader(spotTextureShader);
        spot->spotTexture = GetTexture("greet_" + std::to_string(k));
        // Clamped so that the picture is not repeated beyond its edge inside the light cone.
        spot->spotTexture->setTextureWrap(GL_CLAMP_TO_EDGE);
        spot->coneAngle = 20.0f;
        greetSpots.push_back(spot);
    }
}

float Scene4Effect::globalRadius(float t, int i, float level) {
    // Each light swings between −2 and +2 around the level, with a period of about 1257 ms, and
    // light i runs 20 ms ahead. At level 0, light 0 has radius 0 at t = 0 and 2 near t = 314.
    return std::max(2.0f * std::sin((t + 20.0f * static_cast<float>(i)) / 200.0f) + level, 0.0f);
}

void Scene4Effect::aimGreetings(float t, float level) {
    // A spot that is switched off keeps the last rotation it was given while on.
    const bool on = level > 0.0f;
    // Each spot swings up to 20 degrees about x and z on its own slow clocks, and always faces 180
    // about y.
    const float x[6] = {20 * std::sin(t / 3200), 20 * std::cos(t / 2400), 20 * std::sin(t / 1600),
                        20 * std::cos(t / 4000), 20 * std::sin(t / 3600), 20 * std::cos(t / 3200)};
    const float z[6] = {20 * std::cos(t / 1600), 20 * std::cos(t / 2700), 20 * std::sin(t / 1600),
                        20 * std::sin(t / 1200), 20 * std::sin(t / 1200), 20 * std::cos(t / 2400)};
    for (std::size_t k = 0; k < greetSpots.size(); ++k) {
        greetSpots[k]->setActive(on);
        if (on)
            greetSpots[k]->setRotation(Vector<float, 3>(x[k], 180.0f, z[k]));
    }
}

void Scene4Effect::draw(unsigned int time, unsigned int, FBO* target) {
    const float t = static_cast<float>(time);
    const float level = globalI->getValue(time);
    for (std::size_t i = 0; i < globals.size(); ++i)
        globals[i]->radius = globalRadius(t, static_cast<int>(i), level);
    aimGreetings(t, greets->getValue(time));

    // Multiplies onto the current modelview before the scene's global data are computed.
    glRotatef(rotY->getValue(time), 0, 1, 0);
    scene->calcGlobalData(0.0f);

    const float r = lightRot->getValue(time);
    auto* faces = static_cast<ShaderSaftblander*>(boxes.front()->getShaderInstance());
    // One full turn of the light angle scrolls the faces by one texture width; at r = 70 the
    // scroll is −0.5.
    faces->uvScroll[0] = (-110.0f - r) / 360.0f;
    faces->uvScroll[1] = 0.0f;
    // Boxes 0 to 7 and 16 to 23 take the lighthouse branch; boxes 8 to 15 and 24 to 31 take the
    // scissors branch.
    for (std::size_t i = 0; i < firstSpots.size(); ++i) {
        if (i % 16 < 8) {  // the lower rows of each stack turn like lighthouses
            firstSpots[i]->setRotation(Vector<float, 3>(90, -r, 0));
            secondSpots[i]->setRotation(Vector<float, 3>(-90, r, 0));
        } else {  // the upper rows open and close like scissors
            firstSpots[i]->setRotation(Vector<float, 3>(r, 0, 0));
            secondSpots[i]->setRotation(Vector<float, 3>(-r, 0, 0));
        }
    }

    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer2(scene, false);
    FBO::bind(target);
    FBO::clearLater(target);
    combineScene(renderer, GetShader("ambient_combine"));

    const float darkness = fade->getValue(time);
    // Skipped at 0 or below; at 1 the quad covers the picture in full black.
    if (darkness > 0.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, darkness);
        Geometry::drawUnitQuadFullscreen();
        // Set back to white so that later fixed-function drawing is not tinted black.
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
    }
}
