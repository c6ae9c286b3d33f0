#include "production/effects/Scene1Effect.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Texture.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/timing/Timer.h"
#include "production/effects/SceneCombine.h"

void Scene1Effect::init() {
    for (int i = 0; i < 3; ++i) {
        balls.push_back(scene->getObjectByName("Ball" + std::to_string(i + 1)));
        points.push_back(scene->getLightByName("Point" + std::to_string(i)));
        spots.push_back(scene->getLightByName("Spot" + std::to_string(i)));
        disks.push_back(scene->getObjectByName("Disk" + std::to_string(i + 1)));
    }
    for (KRVLight* spot : spots)
        spot->linearAttenuation = 1.75f;
    for (KRVObject* ball : balls) {
        KRVMaterial* m = ball->getMaterial();
        m->setAmbient(1, 1, 1);
        m->setDiffuse(1, 1, 1);
        m->glowAmount = 1.0f;
        m->lightAmount = 0.0f;
    }
    for (KRVObject* disk : disks)
        disk->getMaterial()->setAmbient(1, 1, 1);
    // The sprite's colour times the light's strength in the colour's alpha: a silent band leaves
    // no sprite.
    lightSprite->setTextureEnv(GL_MODULATE);
}

void Scene1Effect::draw(unsigned int time, unsigned int, FBO* target) {
    const float t = static_cast<float>(time);
    KRVDemosys::timer->GetDirectSoundData(Timer::AVERAGE, 64, spectrum);
    // A held note reads in one value of the spectrum, so the low band weighs 1.5 to keep the first
    // ball's average glow on the soundtrack near 0.8; the music is far quieter in the upper bands,
    // weighted so that their balls still light up on the hats and the attacks.
    bands[0].update(spectrum, 0, 20, 1.5f, 0.08f);
    bands[1].update(spectrum, 22, 42, 2.5f, 0.08f);
    bands[2].update(spectrum, 44, 62, 5.0f, 0.08f);

    scene->calcGlobalData(0.0f);
    Matrix<float, 4, 4, 16> view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    for (int i = 0; i < 3; ++i) {
        balls[i]->getMaterial()->glowAmount = bands[i].level;
        points[i]->radius = bands[i].level * 10.0f + 0.0001f;
        const float k = static_cast<float>(i + 1);
        const Vector<float, 3> swing(10.0f * std::sin((t + 100.0f * k) / 400.0f), 0.0f,
                                     45.0f * std::sin((t + 1000.0f * k) / 400.0f));
        spots[i]->setRotation(swing);
        disks[i]->setGlobalRotation(swing, false);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer2(scene, false);

    FBO::bind(target);
    FBO::clearLater(target);
    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    combineScene(renderer, GetShader("ambient_combine"));

    // A screen-facing sprite at each ball's place in the view, as strong as its light is wide.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    lightSprite->bind();
    for (int i = 0; i < 3; ++i) {
        const Matrix<float, 4, 4, 16> m = view * balls[i]->getGlobalMatrix();
        glLoadMatrixf(Matrix<float, 4, 4, 16>::translation(m.getTranslation()).data());
        glColor4f(1, 1, 1, points[i]->radius / 10.0f);
        Geometry::drawQuadScaled(0.5f);
    }
    lightSprite->release();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
}
