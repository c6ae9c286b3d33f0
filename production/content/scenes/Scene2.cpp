// Scene 2, drop 1 (bars 40-56) and again bars 112-120: eight rings of spheres round four coloured
// spheres, bouncing on the beat over a polished floor that mirrors them.
//
// Effect: "Sphere" is cloned into the 270 ring spheres, placed at (R sin a, h, R cos a) with h the
// bounce height from 0 up, so the sphere mesh sits on the floor at h = 0 (its centre one radius
// above its origin); the floor is y = 0, the plane the reflection mirrors in, and fades out
// within 10 of its centre. The four coloured spheres and their lights follow four spectrum bands
// with a reach of 5 and more, so they stand inside the first ring (radius 5) and light it and the
// floor's bright centre. The effect never computes this scene's world matrices, so every object
// stands where its mesh puts it, with the identity as its own matrix.
#include "production/content/scenes/Scenes.h"

namespace scenes {

// From high in front, so that the rings read as ellipses and the floor's mirror shows under the
// inner rings; the outer rings reach the frame's sides and sink into the haze at the back.
const SceneView kScene2View{V3(0, 11, 25), V3(0, 1, 0)};

void writeScene2(SceneWriter& s) {
    auto& floorMat = s.material("Floor").colour(0.55f, 0.6f, 0.75f).specular(0.8f, 0.8f, 0.9f).shininess(80);
    s.object("Floor", s.mesh("Floor", scenekit::disk(40, 64)), floorMat);

    const float r = 0.6f;
    auto& sphereMat = s.material("Sphere").colour(1, 1, 1).specular(1, 1, 1).shininess(50);
    s.object("Sphere", s.mesh("Sphere", scenekit::transformed(scenekit::sphere(r, 14, 10),
                                                              Mat4::translation(V3(0, r, 0)))),
             sphereMat);

    // The core: four coloured spheres on the corners of a square inside the first ring, each with
    // its light at its centre. Light colours match the colours the effect gives the spheres.
    struct Core {
        const char* sphere;
        const char* light;
        V3 colour;
        V3 at;
    };
    const Core core[4] = {
        {"YellowSphere", "PointYellow", V3(1, 0.9f, 0.3f), V3(-1.7f, 1.4f, 1.7f)},
        {"PinkSphere", "PointRed", V3(1, 0.3f, 0.75f), V3(1.7f, 1.4f, 1.7f)},
        {"BlueSphere", "PointBlue", V3(0.3f, 0.6f, 1), V3(1.7f, 1.4f, -1.7f)},
        {"GreenSphere", "PointGreen", V3(0.35f, 1, 0.45f), V3(-1.7f, 1.4f, -1.7f)},
    };
    for (const Core& c : core) {
        auto& m = s.material(c.sphere).colour(c.colour.x, c.colour.y, c.colour.z).specular(1, 1, 1).shininess(40);
        s.object(c.sphere, s.mesh(c.sphere, scenekit::transformed(scenekit::sphere(1.1f, 24, 16),
                                                                  Mat4::translation(c.at))),
                 m);
        s.pointLight(c.light, c.colour, 6).at(c.at);
    }

    // A warm key from above the viewer's left and a cold rim from behind (each matrix's -Y is the
    // direction its light travels).
    s.directionalLight("Sun", V3(0.42f, 0.38f, 0.32f)).matrix(facing(V3(0.45f, -0.7f, -0.55f)) * rotateX(90));
    s.directionalLight("Sun2", V3(0.12f, 0.16f, 0.3f)).matrix(facing(V3(-0.3f, -0.5f, 0.8f)) * rotateX(90));

    // Spots: two from high on either side onto the centre; the effect tilts the low pair by
    // (-37, 0, 0) and (-70, 0, 0), so they are placed for those angles, grazing the rings.
    auto aimed = [](V3 from, V3 to, float tiltDegrees) {
        return Mat4::translation(from) * facing(to - from) * rotateX(-tiltDegrees);
    };
    s.coneLight("SideSpot1", V3(1, 0.85f, 0.65f), 45, 40).matrix(aimed(V3(-22, 24, 8), V3(0, 0, 0), -90));
    s.coneLight("SideSpot2", V3(0.7f, 0.8f, 1), 45, 40).matrix(aimed(V3(22, 24, 8), V3(0, 0, 0), -90));
    s.coneLight("SideSpot3", V3(0.3f, 0.9f, 1), 45, 36).matrix(aimed(V3(-30, 12, -16), V3(0, 0, 0), -37));
    s.coneLight("SideSpot4", V3(1, 0.35f, 0.7f), 40, 36).matrix(aimed(V3(26, 20, -14), V3(0, 0, 0), -70));

    addView(s, kScene2View);
}

}  // namespace scenes
