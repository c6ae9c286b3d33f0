/*
 * Builds a scene in which a lit ball travels round a circle of radius 90 about the origin, with
 * the camera following on the same circle. init finds the named camera, ball objects and lights,
 * and gives the lamp a cube map of the ball's cage, rendered once by renderMask. Each frame, draw
 * reads the tracks, places the eye, the ball and the lamp, turns the lamp's mask with the ball,
 * and sets the light radii. It then runs the deferred renderer's passes and combines them into the
 * target. init must run before draw, because draw uses the pointers that init looks up.
 */
#include "production/effects/Scene6Effect.h"

#include <GL/glew.h>

#include <cmath>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FBOCube.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/VBO.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVCamera.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "production/effects/SceneCombine.h"

using V3 = Vector<float, 3>;

Scene6Effect::Scene6Effect() = default;
Scene6Effect::~Scene6Effect() = default;

void Scene6Effect::registerTracks() {
    addTrack("cam_x", camX);
    addTrack("cam_y", camY);
    addTrack("cam_z", camZ);
    addTrack("bounce_radius", bounceRadius);
    addTrack("bounce_frame", bounceFrame);
    addTrack("intensity", intensity);
    addTrack("global", global);
}

void Scene6Effect::init() {
    // The projection matrix must be built before renderMask applies it to all six faces.
    cubeProjection.updateMatrix();
    camera = scene->GetCamera("Camera");
    ballWhite = scene->getObjectByName("LightBallWhite");
    ballRed = scene->getObjectByName("LightBallRed");
    ballMask = scene->getObjectByName("LightBall");
    lamp = scene->getLightByName("Lamp");
    // Each face is 1024 x 1024, with colour and depth, so that the mask's bands can be
    // depth-tested as they are drawn.
    cube = std::make_unique<FBOCube>(1024, 1024);
    cube->addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    cube->setDepthTextureBuffer();
    for (int i = 1; i <= 8; ++i)
        globals.push_back(scene->getLightByName("GlobalPoint" + std::to_string(i)));
    // The lamp reads this cube map as a mask, so its light gets through only where the cage's
    // bands are drawn white.
    lamp->cubeMap = cube.get();
    renderMask();
}

// The cage seen from its centre, white where its bands are, in each face of the cube map.
void Scene6Effect::renderMask() {
    // Draws into the cube map with cubeProjection on the projection stack; both matrix stacks are
    // pushed here and popped at the end, so the caller's matrices survive.
    FBO::bind(nullptr);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    cubeProjection.applyMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    colorShader->use();
    VBO* mesh = ballMask->getVBO();
    mesh->bindBuffers();
    ballMask->setLocalTranslation(V3(0, 0, 0));
    ballMask->setGlobalTranslation(V3(0, 0, 0), false);
    struct Face {
        GLenum face;
        float first[4];   // angle and axis after the identity (angle 0: none)
        float second[4];  // then this one
    };
    // Each face's view is the identity turned by up to two rotations, each an angle in degrees
    // about an axis, and an angle of 0 skips that rotation: the -Z face only rolls 180 degrees
    // about Z, and the two Y faces only tilt 90 degrees about X.
    const Face faces[] = {
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, {0, 0, 0, 0}, {180, 0, 0, 1}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_X, {-90, 0, 1, 0}, {180, 0, 0, 1}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, {180, 0, 1, 0}, {180, 0, 0, 1}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, {90, 0, 1, 0}, {180, 0, 0, 1}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, {90, 1, 0, 0}, {0, 0, 0, 0}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, {-90, 1, 0, 0}, {0, 0, 0, 0}},
    };
    bool first = true;
    for (const Face& f : faces) {
        cube->bind(f.face);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Each face must start from the identity, or one face's rotations would pile onto the
        // next; the first face already has the identity from the setup above.
        if (!first)
            glLoadIdentity();
        first = false;
        if (f.first[0] != 0)
            glRotatef(f.first[0], f.first[1], f.first[2], f.first[3]);
        if (f.second[0] != 0)
            glRotatef(f.second[0], f.second[1], f.second[2], f.second[3]);
        colorShader->setUniform4f("color", 1, 1, 1, 1);
        glPushMatrix();
        glScalef(10, 10, 10);
        mesh->drawInstanced();
        glPopMatrix();
        cube->release();
    }
    mesh->releaseBuffers();
    colorShader->release();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void Scene6Effect::draw(unsigned int time, unsigned int, FBO* target) {
    const float t = static_cast<float>(time);
    // fmod keeps the frame in [0, 180), so for non-negative frames the hop is a half sine: frame
    // 90 gives sin 90 degrees = 1, so b equals the full bounce_radius.
    const float b = bounceRadius->getValue(time) *
                    std::sin(std::fmod(bounceFrame->getValue(time), 180.0f) * 3.1415927f / 180.0f);
    const float cx = camX->getValue(time), cy = camY->getValue(time), cz = camZ->getValue(time);

    // a is the angle on the circle in radians. With t = 0 and cam_z = 0, a = 0 and the eye sits at
    // (0, 90.2k, cam_x - 1); cam_y = -90 doubles k to 2 and so doubles the radius.
    const float a = t / 5000.0f + cz / -90.0f, k = 1.0f + cy / -90.0f;
    const V3 eye(90.0f * k * std::sin(a), 90.2f * k * std::cos(a), cx - 1.0f);
    // Up points from the origin to the eye.
    V3 up = eye;
    up.normalize();
    // The ball is 300 ms ahead of the eye on the circle (0.06 rad). A bounce of b = 9 gives k2 =
    // 0.9, which pulls the ball in to radius 81.
    const float a2 = (t + 300.0f) / 5000.0f, k2 = 1.0f - b / 90.0f;
    const V3 ball(90.0f * k2 * std::sin(a2), 90.2f * k2 * std::cos(a2), -1.0f);

    scene->calcGlobalData(0.0f);
    for (KRVObject* o : {ballWhite, ballRed, ballMask}) {
        o->setGlobalTranslation(ball, false);
        o->setGlobalRotation(V3(0, 0, t / 4.5f), false);
    }
    const float i = intensity->getValue(time);
    lamp->setPosition(ball);
    // With intensity 1, the lamp reaches 20 and both balls glow at 1.
    lamp->radius = 20.0f * i;
    ballWhite->getMaterial()->glowAmount = i;
    ballRed->getMaterial()->glowAmount = i;
    // "global" at 0 gives every ring light a radius of 5, and at 1 a radius of 30.
    const float reach = global->getValue(time) * 25.0f + 5.0f;
    for (KRVLight* l : globals)
        l->radius = reach;

    camera->lookAt(eye, ball, up);
    // Only the red ball's rotation is kept, with its translation zeroed. Its inverse becomes the
    // lamp's object matrix, so the cube-map mask spins together with the ball.
    Matrix<float, 4, 4, 16> unturn = ballRed->getGlobalMatrix();
    unturn.setTranslation(V3(0, 0, 0));
    lamp->objectMatrix = unturn.getInverse();

    // Fills the renderer's material texture, G-buffer and light buffer, in that order;
    // combineScene then reads all three.
    renderer->UpdateMaterialTexture(scene);
    renderer->renderGeometryBuffer(scene, false);
    renderer->renderLightBuffer2(scene, false);
    FBO::bind(target);
    FBO::clearLater(target);
    // The combine pass is a full-screen quad, so depth testing is turned off and the modelview is
    // reset before it is drawn.
    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    combineScene(renderer, combine);
}
