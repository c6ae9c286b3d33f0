// Scene 6, drop 2 (bars 104-112 and 120-128): a ribbed tube bent into a ring of radius 90. A ball
// of light races along the tube's axis with the eye just behind it; the ball's lamp shines through
// a cage of eight bands, so stripes of light turn on the tube's wall as the ball spins, and eight
// lights spaced round the ring light the tube between.
//
// Effect: the eye and the ball run round the circle (90 sin a, 90.2 cos a, -1) in the x-y plane,
// so the tube's axis is that circle. The ball's objects are moved to the ball and turned about z;
// "LightBall" is also drawn ten times its size from the centre of the lamp's cube map, where its
// bands are the openings the light leaves through, so it is modelled round its own origin.
#include <cmath>

#include "production/content/scenes/Scenes.h"

namespace scenes {

// The effect sets this view itself from its own camera; the camera lens effect stays off. This
// is where the eye starts (t = 0), looking at the ball 300 ms ahead.
const SceneView kScene6View{V3(0, 90.2f, -1), V3(90 * std::sin(0.06f), 90.2f * std::cos(0.06f), -1)};

namespace {

const float kPi = 3.14159265f;
const float kRing = 90, kTube = 6;

// Where the axis of the tube is at angle a (radians), as the effect runs the eye and ball.
V3 onAxis(float a) {
    return V3(kRing * std::sin(a), 90.2f * std::cos(a), -1);
}

// Eight bands from pole to pole about z, each `width` radians wide, seen from both sides.
Mesh cage(float radius, float width) {
    Mesh m;
    const int stacks = 12;
    for (int band = 0; band < 8; ++band) {
        const float centre = band * kPi / 4;
        for (int i = 0; i <= stacks; ++i)
            for (int j = 0; j <= 1; ++j) {
                const float theta = kPi * i / stacks, phi = centre + width * (j - 0.5f);
                const V3 n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
                m.vertex(n * radius, n, V2(static_cast<float>(j), static_cast<float>(i) / stacks));
            }
        const unsigned base = static_cast<unsigned>(band * (stacks + 1) * 2);
        for (unsigned i = 0; i < static_cast<unsigned>(stacks); ++i) {
            const unsigned a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
            m.triangle(a, c, b);
            m.triangle(b, c, d);
        }
    }
    Mesh inside = scenekit::flipped(m);
    m.append(inside);
    return m;
}

}  // namespace

void writeScene6(SceneWriter& s) {
    // The tube, seen from inside, and a rib every 9 degrees round the ring.
    const Mat4 toRing = Mat4::translation(V3(0, 0, -1)) * rotateX(90);
    auto& steel = s.material("TubeWall").colour(0.35f, 0.38f, 0.45f).specular(0.7f, 0.7f, 0.8f).shininess(40);
    s.object("Tube", s.mesh("Tube", scenekit::flipped(scenekit::transformed(
                                        scenekit::torus(kRing, kTube, 180, 20), toRing))),
             steel);
    Mesh ribs;
    for (int i = 0; i < 40; ++i) {
        const float a = 2 * kPi * i / 40;
        ribs.append(scenekit::transformed(scenekit::torus(kTube - 0.35f, 0.3f, 24, 6),
                                          Mat4::translation(onAxis(a)) * rotateZ(-90 - a * 180 / kPi)));
    }
    auto& ribMat = s.material("Ribs").colour(0.75f, 0.72f, 0.68f).specular(1, 1, 1).shininess(60);
    s.object("Ribs", s.mesh("Ribs", ribs), ribMat);

    // The ball: a white core, two red rings round it and the cage of the lamp's mask.
    const V3 start = kScene6View.look;
    auto& white = s.material("BallWhite").colour(1, 1, 1);
    auto& red = s.material("BallRed").colour(1, 0.15f, 0.08f);
    auto& cageMat = s.material("Cage").colour(0.5f, 0.5f, 0.55f).specular(1, 1, 1).shininess(80);
    s.object("LightBallWhite", s.mesh("Core", scenekit::sphere(0.45f, 20, 14)), white).at(start);
    Mesh rings = scenekit::transformed(scenekit::torus(0.75f, 0.07f, 40, 8), rotateX(60));
    rings.append(scenekit::transformed(scenekit::torus(0.75f, 0.07f, 40, 8), rotateX(-60)));
    s.object("LightBallRed", s.mesh("Rings", rings), red).at(start);
    s.object("LightBall", s.mesh("Cage", cage(1.1f, 0.2f)), cageMat).at(start);
    s.pointLight("Lamp", V3(1, 0.92f, 0.8f), 20).at(start);

    // Eight lights on the axis, every 45 degrees, warm and cold in turn.
    for (int i = 0; i < 8; ++i) {
        const V3 colour = i % 2 ? V3(0.3f, 0.5f, 0.9f) : V3(0.9f, 0.3f, 0.15f);
        s.pointLight("GlobalPoint" + std::to_string(i + 1), colour, 20).at(onAxis(2 * kPi * i / 8 + kPi / 8));
    }

    s.camera("Camera").at(kScene6View.eye).lookAt(start.x, start.y, start.z);
    addView(s, kScene6View);
}

}  // namespace scenes
