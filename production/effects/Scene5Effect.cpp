/*
 * Renders scene 5, a room whose floor, roof and walls show the music. Each draw first writes the
 * stereo spectrum into a small dot texture, and a held, slowly falling average spectrum into a bar
 * texture; the shader bindings that init gave the room's surfaces read both. The scene is rendered
 * and combined into lightBuffer2, then copied into the target. Last, the hidden cylinder is drawn
 * over it with a refraction shader that samples that picture through three scrolling noise offsets
 * and a bulge taken from the tracks.
 */
#include "production/effects/Scene5Effect.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timing/Timer.h"
#include "production/bindings/ShaderGeoVolumenter1.h"
#include "production/bindings/ShaderGeoVolumenter2.h"
#include "production/effects/SceneCombine.h"
#include "production/effects/FrequencyBand.h"

Scene5Effect::Scene5Effect() = default;
Scene5Effect::~Scene5Effect() = default;

void Scene5Effect::registerTracks() {
    addTrack("wobble", wobble);
    addTrack("bulge_radius", bulgeRadius);
    addTrack("rot_y", rotY);
}

void Scene5Effect::init() {
    // Both textures are filled from the effect's own byte arrays, which updateDots and updateWalls
    // rewrite and upload each frame.
    wallTexture = std::make_unique<Texture>(64, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, wallData);
    dotTexture = std::make_unique<Texture>(8, 16, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, dotData);
    for (Texture* t : {wallTexture.get(), dotTexture.get()}) {
        // Nearest sampling keeps each dot or bar as one texel's value, with no blending between
        // neighbours.
        t->setInterpolation(GL_NEAREST);
        t->setTextureWrap(GL_CLAMP_TO_EDGE);
    }
    bulge = 0.0f;
    renderer->UpdateMaterialTexture(scene);
    cylinder = scene->getObjectByName("CylinderReal");

    auto* generated = new KRVMaterial();
    generated->setName("VolumeterGenMat");
    generated->setDiffuse(1, 1, 1);
    generated->setSpecular(1, 1, 1);
    generated->glowAmount = 1.0f;
    generated->lightAmount = 1.0f;
    generated->setId(255);
    scene->addMaterial(generated->getName(), generated);

    // The room's base material colour becomes the background of both bindings.
    const Vector<float, 3> background = scene->getMaterialByName("Material")->getDiffuse();
    dotLight->setTextureWrap(GL_REPEAT);
    dots = std::make_unique<ShaderGeoVolumenter1>(GetShader("volumeter1"));
    dots->texture = dotLight;
    dots->frequencyTexture = dotTexture.get();
    const float backgroundColour[4] = {background.x, background.y, background.z, 1.0f};
    std::copy(backgroundColour, backgroundColour + 4, dots->backgroundColor);
    // The dots repeat 8 by 16, the size of the dot texture.
    dots->repeat[0] = 8;
    dots->repeat[1] = 16;
    for (const char* name : {"BLFloor", "BRFloor", "TLFloor", "TRFloor", "BLRoof", "BRRoof", "TLRoof", "TRRoof"})
        scene->getObjectByName(name)->setShaderInstance(dots.get());

    bars = std::make_unique<ShaderGeoVolumenter2>(GetShader("volumeter2"));
    std::copy(backgroundColour, backgroundColour + 4, bars->backgroundColor);
    std::fill(bars->foregroundColor, bars->foregroundColor + 4, 1.0f);
    bars->valuesTexture = wallTexture.get();
    bars->scale[0] = 64;
    bars->scale[1] = 16;
    for (const char* name : {"WWallTop", "WWallBottom", "SWallTop", "SWallBottom", "EWallTop", "EWallBottom",
                             "NWallTop", "NWallBottom"})
        scene->getObjectByName(name)->setShaderInstance(bars.get());

    KRVMaterial* lamp = scene->getObjectByName("TLFLight")->getMaterial();
    lamp->glowAmount = 1.0f;
    lamp->lightAmount = 0.0f;
    scene->getLightByName("DynPoint2")->setActive(false);
    scene->getLightByName("DynPoint3")->setActive(false);
    // Hidden from the scene passes; draw renders it by itself with the refraction shader.
    cylinder->setVisible(false, false);
    std::fill(scroll, scroll + 6, 0.0f);
    // Linear and repeating, so the noise offsets can scroll without bound.
    smoothNoise->setInterpolation(GL_LINEAR);
    smoothNoise->setTextureWrap(GL_REPEAT);
}

void Scene5Effect::dotBytes(const float* left, const float* right, unsigned char* bytes) {
    for (int r = 0; r < 8; ++r)
        for (int j = 0; j < 16; ++j) {
            const int bin = 16 * r + j;
            // The right channel weighs ten times the left, and the sum is clamped to a byte: left
            // 0.1 and right 0.02 give 255 x 0.3 = 76.5, stored as 76.
            const float v = std::clamp(255.0f * (10.0f * right[bin] + left[bin]), 0.0f, 255.0f);
            bytes[4 * (8 * r + j)] = static_cast<unsigned char>(v);
        }
}

unsigned char Scene5Effect::wallByte(float peak) {
    // A held peak dips up to one decay step below zero as it falls; its low byte would be a bar
    // near full height, so below zero counts as empty.
    const int v = static_cast<int>(peak * 4096.0f);
    // At 256 and above only the low byte is kept: 0.01 gives 40, while 0.1 gives 409 and so byte
    // 153.
    return static_cast<unsigned char>(v < 0 ? 0 : v & 0xff);
}

void Scene5Effect::wallBytes(const float* peaks, unsigned char* bytes) {
    // Texels 0 to 30 take the odd bins from 63 down to 3, and texels 31 to 61 take the even bins
    // from 0 up to 60, so the low bins meet in the middle. Only the first byte of each texel is
    // written.
    for (int i = 0; i < 31; ++i) {
        bytes[4 * i] = wallByte(peaks[63 - 2 * i]);
        bytes[4 * (31 + i)] = wallByte(peaks[2 * i]);
    }
}

void Scene5Effect::updateDots() {
    KRVDemosys::timer->GetDirectSoundData(Timer::LEFT, 128, left);
    KRVDemosys::timer->GetDirectSoundData(Timer::RIGHT, 128, right);
    dotBytes(left, right, dotData);
    dotTexture->updateTexture(8, 16, GL_RGBA, GL_RGBA, dotData);
}

void Scene5Effect::updateWalls() {
    KRVDemosys::timer->GetDirectSoundData(Timer::AVERAGE, 64, raw);
    // Weighted 1.25 so that the bars stand as high on the soundtrack as the room was drawn for.
    for (int k = 0; k < 63; ++k) {
        // Each bin is a one-bin band whose level and previous value are restored from the arrays
        // and saved back, so its hold and fall carry across frames; it falls 0.002 a frame.
        FrequencyBand bin{peak[k], previous[k]};
        bin.update(raw, k, k, 1.25f, 0.002f);
        peak[k] = bin.level;
        previous[k] = bin.previous;
    }
    wallBytes(peak, wallData);
    wallTexture->updateTexture(64, 2, GL_RGBA, GL_RGBA, wallData);
}

void Scene5Effect::draw(unsigned int time, unsigned int frameTime, FBO* target) {
    glEnable(GL_DEPTH_TEST);
    glRotatef(rotY->getValue(time), 0, 1, 0);
    // The textures are refreshed before the geometry pass so that the room shows this frame's
    // spectrum.
    updateDots();
    updateWalls();
    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer2(scene, false);

    // Combined into lightBuffer2 instead of the target, because the cylinder samples this picture
    // while drawing into the target.
    FBO::bind(lightBuffer2);
    glDisable(GL_DEPTH_TEST);
    combineScene(renderer, combine);
    glEnable(GL_DEPTH_TEST);
    // wobble is taken as radians: a bulge radius of 0.5 at a wobble of π/2 gives 0.5.
    bulge = bulgeRadius->getValue(time) * std::sin(wobble->getValue(time));

    FBO::bind(target);
    FBO::clearLater(target);
    glDisable(GL_DEPTH_TEST);
    FBO::draw(lightBuffer2);
    Texture* picture = FBO::getColorBuffer(lightBuffer2, 0);
    // Set to repeat so that refracted coordinates leaving the picture wrap around.
    picture->setTextureWrap(GL_REPEAT);

    refractShader->use();
    refractShader->setTextureUnit(0, "texture", picture);
    refractShader->setTextureUnit(1, "noise", smoothNoise);
    refractShader->setUniform2f("noise_scroll0", scroll[0], scroll[1]);
    refractShader->setUniform2f("noise_scroll1", scroll[2], scroll[3]);
    refractShader->setUniform2f("noise_scroll2", scroll[4], scroll[5]);
    refractShader->setUniform1f("bulge", bulge);
    cylinder->draw(0, true);
    refractShader->release();

    // Advanced by the frame time after drawing, so the offsets stand still when it is 0 and the
    // first frame uses the zeros from init. For example, scroll[1] moves 0.1 a second, one full
    // turn of the repeating noise every 10 s.
    const float dt = static_cast<float>(frameTime);
    scroll[0] += 2e-05f * dt;
    scroll[1] -= 0.0001f * dt;
    scroll[2] += 0.00014f * dt;
    scroll[3] -= 8e-05f * dt;
    scroll[4] -= 4e-05f * dt;
    scroll[5] += 6e-05f * dt;
}
