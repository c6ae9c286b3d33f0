/*
 * Animates and draws scene 2 through the deferred renderer. init makes one material and one colour
 * binding per ring and hands them to the sphere clones ring by ring. It also collects the coloured
 * spheres, their point lights and the spots, in matching orders that draw relies on. Each draw
 * places every ring sphere, tints the rings by their bounce and feeds four spectrum bands into the
 * coloured spheres and their lights. It then renders the geometry and light buffers, adds the
 * mirrored spheres to the light buffer and combines the result with fog into the target.
 */
#include "production/effects/Scene2Effect.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/VBO.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/render/ShaderGeoColor.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timing/Timer.h"
#include "production/effects/SceneCombine.h"

Scene2Effect::Scene2Effect() = default;
Scene2Effect::~Scene2Effect() = default;

void Scene2Effect::registerTracks() {
    addTrack("freqmin1", freqMin1);
    addTrack("freqmax1", freqMax1);
    addTrack("freqmin2", freqMin2);
    addTrack("freqmax2", freqMax2);
    addTrack("bounce_radius", bounceRadius);
    addTrack("bounce_frame", bounceFrame);
    addTrack("spotatt", spotAttenuation);
}

// Recomputed from ring 0 on each call, with truncation at every step, so the ring sizes run 15,
// 18, 22, 27, 33, 41, 51 and 63, which add up to 270.
int Scene2Effect::ringSize(int ring) {
    int c = 15;
    for (int r = 0; r < ring; ++r)
        c = static_cast<int>(c * 1.25f);
    return c;
}

// Worked in float so that a ring later than the time gives a negative value instead of an unsigned
// wrap: at time 250, ring 2 reads at 50 and ring 3 at 0.
unsigned int Scene2Effect::ringTime(unsigned int time, int ring) {
    const float local = static_cast<float>(time) - 100.0f * static_cast<float>(ring);
    return local > 0.0f ? static_cast<unsigned int>(local) : 0u;
}

void Scene2Effect::init() {
    for (int r = 0; r < kRings; ++r) {
        auto* m = new KRVMaterial();
        m->glowAmount = 0.0f;
        m->lightAmount = 1.0f;
        m->setDiffuse(1, 1, 1);
        m->setSpecular(1, 1, 1);
        m->setShininess(50);
        m->setId(100 + r);
        m->setName("ring" + std::to_string(r));
        scene->addMaterial(m->getName(), m);
        ringMaterials[r] = m;
        ringBindings.emplace_back(new ShaderGeoColor(GetShader("geometry_color")));
    }
    // n runs on across rings, so the clones are taken in ring order: Sphere_0 to Sphere_14 for
    // ring 0, then the next 18 for ring 1, and so on. draw walks spheres with the same running
    // index.
    int n = 0;
    for (int r = 0; r < kRings; ++r)
        for (int j = 0; j < ringSize(r); ++j, ++n) {
            KRVObject* sphere = scene->getObjectByName("Sphere_" + std::to_string(n));
            sphere->setShaderInstance(ringBindings[static_cast<std::size_t>(r)].get());
            sphere->setMaterial(ringMaterials[r]);
            spheres.push_back(sphere);
        }
    // The light order matches the coloured spheres below, so point i and sphere i both follow band
    // i in draw.
    for (const char* name : {"PointYellow", "PointRed", "PointBlue", "PointGreen"})
        points.push_back(scene->getLightByName(name));
    const float colours[4][3] = {{1, 1, 0.125f}, {1, 0.125f, 1}, {0.125f, 1, 1}, {0.125f, 1, 0.25f}};
    int i = 0;
    for (const char* name : {"YellowSphere", "PinkSphere", "BlueSphere", "GreenSphere"}) {
        KRVObject* o = scene->getObjectByName(name);
        o->getMaterial()->setDiffuse(colours[i][0], colours[i][1], colours[i][2]);
        coloured.push_back(o);
        ++i;
    }
    for (const char* name : {"Sun", "Sun2", "SideSpot1", "SideSpot2", "SideSpot3", "SideSpot4"})
        spots.push_back(scene->getLightByName(name));
    // Called last, once every sphere has its binding and material.
    scene->buildSmartDrawList();
}

void Scene2Effect::draw(unsigned int time, unsigned int, FBO* target) {
    const float t = static_cast<float>(time);
    const float attenuation = spotAttenuation->getValue(time);
    for (KRVLight* l : spots)
        l->linearAttenuation = attenuation;
    // These two side spots get their fixed tilts again every frame.
    scene->getLightByName("SideSpot3")->setRotation(Vector<float, 3>(-37, 0, 0));
    scene->getLightByName("SideSpot4")->setRotation(Vector<float, 3>(-70, 0, 0));
    glEnable(GL_DEPTH_TEST);

    // Ring radii step by 3: 5, 8, 11 and so on up to 26 for ring 7.
    float radius = 5.0f;
    std::size_t n = 0;
    for (int r = 0; r < kRings; ++r) {
        const unsigned int local = ringTime(time, r);
        // The bounce frame is read as degrees modulo 180. For frames of 0 or more, the sine is one
        // arch from 0 up to 1 and back every 180 frames, scaled by the bounce radius.
        const float h = bounceRadius->getValue(local) *
                        std::sin(std::fmod(bounceFrame->getValue(local), 180.0f) * 3.1415927f / 180.0f);
        const int count = ringSize(r);
        for (int j = 0; j < count; ++j, ++n) {
            // The whole ring turns t/25 degrees, which is 40 degrees a second, with its spheres
            // spread evenly: in ring 0, sphere j sits 24 j degrees further on.
            const float angle = (t / 25.0f + static_cast<float>(j) * 360.0f / static_cast<float>(count)) *
                                3.1415927f / 180.0f;
            spheres[n]->setGlobalTranslation(
                Vector<float, 3>(radius * std::sin(angle), h, radius * std::cos(angle)), false);
        }
        // Height h pales the green and blue and trades light for glow: h = 2 gives diffuse (1,
        // 0.5, 0.5), glow 0.5 and light 0.5.
        const float g = 1.0f - 0.25f * h;
        ringMaterials[r]->setDiffuse(1, g, g);
        ringMaterials[r]->glowAmount = 0.25f * h;
        ringMaterials[r]->lightAmount = g;
        radius += 3.0f;
    }

    KRVDemosys::timer->GetDirectSoundData(Timer::AVERAGE, 64, spectrum);
    // Four bands of 15 bins each, with a one-bin gap between them; the higher bands get larger
    // weights.
    bands[0].update(spectrum, 0, 14, 1.5f, 0.04f);
    bands[1].update(spectrum, 16, 30, 5.0f, 0.04f);
    bands[2].update(spectrum, 32, 46, 9.0f, 0.04f);
    bands[3].update(spectrum, 48, 62, 19.0f, 0.04f);
    for (int i = 0; i < 4; ++i) {
        coloured[i]->getMaterial()->glowAmount = bands[i].level;
        coloured[i]->getMaterial()->lightAmount = 0.25f - bands[i].level;
        // A silent band leaves the light's radius near 5.
        points[i]->radius = bands[i].level + 5.0f;
    }

    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer2(scene, false);

    // Reflections: the mirrored spheres add to the floor's light, read from a copy of it.
    FrameScope reflection("reflection");
    FBO* lightBuffer = renderer->getLightbuffer();
    glDisable(GL_DEPTH_TEST);
    // The shader reads the light buffer through lightBuffer2 while drawing into lightBuffer.
    // Sampling the texture being drawn to is undefined in OpenGL, so the copy is taken first.
    FBO::copy(lightBuffer, lightBuffer2);
    FBO::bind(lightBuffer);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Mirroring in y reverses the triangles' winding, so front faces are culled while the mirror
    // holds; back-face culling is restored afterwards.
    glScalef(1, -1, 1);
    glCullFace(GL_FRONT);
    ScreenMetrics* screen = KRVDemosys::screenMetrics;
    VBO* mesh = spheres.front()->getVBO();
    mesh->bindBuffers();
    reflectMask->use();
    // The G-buffer's first colour buffer is bound as the mask, next to the copied light.
    reflectMask->setTextureUnit(0, "mask", FBO::getColorBuffer(renderer->getGbuffer(), 0));
    reflectMask->setTextureUnit(1, "lightBuffer", FBO::getColorBuffer(lightBuffer2, 0));
    reflectMask->setUniform2f("screen", static_cast<float>(screen->getWidth()), static_cast<float>(screen->getHeight()));
    reflectMask->setUniform4f("color", 0.025f, 0.025f, 0.025f, 1.0f);
    // The spheres are clones of one mesh, bound once for all of them.
    for (KRVObject* sphere : spheres) {
        glPushMatrix();
        // Each sphere's global matrix is multiplied onto the mirrored view.
        glMultMatrixf(sphere->getGlobalMatrix().data());
        sphere->getVBO()->drawInstanced();
        glPopMatrix();
    }
    reflectMask->release();
    mesh->releaseBuffers();
    glPopMatrix();
    glCullFace(GL_BACK);
    // Ended here so that the profiler scope covers only the reflection pass.
    reflection.end();

    FBO::bind(target);
    FBO::clearLater(target);
    glDisable(GL_DEPTH_TEST);
    combineScene(renderer, combineFog, true);
}
