// Scene 1, part A and its build (bars 16-40): a dark stage. Three balls hover in a row in front
// of three pendulum disks; each ball is a point light whose reach follows one spectrum band, so
// the bass, the hats and the air each throw their own pool of colour on the floor and the back
// wall. Spots high above the pendulums sway sideways and light the disks as they swing through;
// a dim wash from the front keeps the backdrop in sight.
//
// Effect: the balls glow with their band and the spots and disks swing by their rotation (the
// disks about their pivot, sideways in the picture plane), so disks hang from pivots: the
// node's origin is the pivot and the mesh hangs below it.
#include "production/content/scenes/Scenes.h"

namespace scenes {

// Straight on and a little above the balls' height, the three pendulums filling the upper half;
// the build (bars 32-40) moves in along the same line to about eye (0, 3.5f, 11).
const SceneView kScene1View{V3(0, 4.5f, 18), V3(0, 4, -2)};

void writeScene1(SceneWriter& s) {
    auto& floorMat = s.material("Stage").colour(0.6f, 0.58f, 0.62f).specular(0.5f, 0.5f, 0.5f).shininess(30);
    auto& wallMat = s.material("Backdrop").colour(0.6f, 0.54f, 0.62f).specular(0.1f, 0.1f, 0.1f);
    s.object("Floor", s.mesh("Floor", scenekit::plane(70, 40, 1, 1, 14, 8)), floorMat).at(0, 0, 4);
    s.object("Backdrop", s.mesh("Backdrop", panel(V3(-35, 0, -12), V3(70, 0, 0), V3(0, 26, 0))), wallMat);

    // Balls low over the floor, each with its point light at its centre: the upper bands' lights
    // reach only a few units, and still light the floor under their ball.
    const V3 ballColour[3] = {V3(1, 0.71f, 0.27f), V3(0.42f, 0.78f, 1), V3(0.75f, 0.4f, 1)};
    const auto ball = s.mesh("Ball", scenekit::sphere(0.8f, 24, 16));
    for (int i = 0; i < 3; ++i) {
        const V3 at(-10.0f + 10.0f * i, 2.0f, 0);
        const std::string n = std::to_string(i + 1);
        auto& m = s.material("Ball" + n).colour(1, 1, 1);
        s.object("Ball" + n, ball, m).at(at);
        s.pointLight("Point" + std::to_string(i), ballColour[i], 10).at(at);
    }

    // Pendulums: a rod from the pivot and a thick disk facing the camera, 5.5 below the pivot.
    // At their widest swing (45 degrees) neighbours stay apart; they also hang at staggered depths.
    Mesh pendulum = scenekit::transformed(scenekit::cylinder(0.06f, 5.5f, 8, true),
                                          Mat4::translation(V3(0, -2.75f, 0)));
    pendulum.append(scenekit::transformed(scenekit::cylinder(1.6f, 0.25f, 40, true),
                                          Mat4::translation(V3(0, -5.5f, 0)) * rotateX(90)));
    const auto pendulumMesh = s.mesh("Pendulum", pendulum);
    auto& diskMat = s.material("Brass").colour(0.85f, 0.7f, 0.45f).specular(1, 0.9f, 0.7f).shininess(60);
    for (int i = 0; i < 3; ++i) {
        const float x = -10.0f + 10.0f * i, z = -3.0f - 1.2f * i;
        s.object("Disk" + std::to_string(i + 1), pendulumMesh, diskMat).at(x, 11.5f, z);
        // Above and in front of the pivot, leaning back onto the disk; the spot's own rotation
        // turns it about its x axis, which points along the picture's depth here, so it sways
        // sideways.
        const V3 spotAt(x, 13.5f, z + 5);
        s.coneLight("Spot" + std::to_string(i), V3(1.5f, 1.4f, 1.23f), 40, 40)
            .matrix(Mat4::translation(spotAt) * rotateX(28) * rotateY(90) * rotateX(-90));
    }

    // A dim wash from above the viewer onto the backdrop, so the stage reads as a room between the
    // spectrum's pulses: the disks stand out against it.
    const V3 washFrom(0, 16, 12), washTo(0, 7, -12);
    s.coneLight("Wash", V3(1.1f, 0.9f, 1.35f), 50, 80)
        .matrix(Mat4::translation(washFrom) * facing(washTo - washFrom) * rotateX(90));

    addView(s, kScene1View);
}

}  // namespace scenes
