// Scene 5, the breakdown and build 2 (bars 80-104): a square room whose floor, ceiling and walls
// are level displays. Floor and ceiling are four dot matrices each, lit by the left and right
// spectra; the walls are bar graphs of the averaged spectrum, rising from the floor on the lower
// strips and hanging from the ceiling on the upper ones. A glass column in the middle bends the
// room behind it, and light rings hold it at the floor and the ceiling.
//
// Effect: the dot surfaces repeat their 8 x 16 dot texture once over u and v, and only the first
// nine of its sixteen rows carry levels, so the quadrants map v over 0..9/16 and every dot they
// show can light; the bar surfaces run 64 bars along u and 16 segments along v. The whole room
// turns about the y axis through its centre ("rot_y"), and "CylinderReal" is drawn only by the
// refraction pass, over the finished picture. The effect never computes this scene's world
// matrices, so every object stands where its mesh puts it, with the identity as its own matrix.
#include "production/content/scenes/Scenes.h"

namespace scenes {

// From inside the room, a little back from the column at eye height: the column in the middle,
// the far wall's bars behind it, floor and ceiling dots converging on it. The room turns about
// the column, so the view stays.
const SceneView kScene5View{V3(0, 4.5f, 9.5f), V3(0, 4.2f, 0)};

namespace {

const float kHalf = 12, kHeight = 10;

// The panel, turned over if needed so that it faces `normal`.
Mesh facingPanel(V3 origin, V3 u, V3 v, float repeatU, float repeatV, V3 normal) {
    Mesh m = panel(origin, u, v, repeatU, repeatV);
    return m.normals[0].dot(normal) < 0 ? scenekit::flipped(m) : m;
}

}  // namespace

void writeScene5(SceneWriter& s) {
    // The displays' unlit colour: a slate blue that the column's light makes a lit room even while
    // the breakdown is quiet (its first phrase is pads alone), so the spectrum brightens a room
    // instead of drawing on black; lit bars and dots stay white on it.
    auto& display = s.material("Material").colour(0.17f, 0.18f, 0.27f).specular(0.5f, 0.5f, 0.6f).shininess(40);

    // Floor and ceiling quadrants: B(ottom)/T(op) of the plan is +z/-z, L/R is -x/+x. Each runs u outward along
    // z and v outward along x from the room's centre, so the lowest bins sit round the column.
    const float dotRows = 9.0f / 16.0f;
    struct Quadrant {
        const char* name;
        float sx, sz;
    };
    const Quadrant quadrants[4] = {{"BL", -1, 1}, {"BR", 1, 1}, {"TL", -1, -1}, {"TR", 1, -1}};
    for (const Quadrant& q : quadrants) {
        const V3 u(0, 0, q.sz * kHalf), v(q.sx * kHalf, 0, 0);
        const std::string name = q.name;
        s.object(name + "Floor", s.mesh(name + "Floor", facingPanel(V3(0, 0, 0), u, v, 1, dotRows, V3(0, 1, 0))),
                 display);
        s.object(name + "Roof",
                 s.mesh(name + "Roof", facingPanel(V3(0, kHeight, 0), u, v, 1, dotRows, V3(0, -1, 0))), display);
    }

    // Wall strips, u left to right as seen from inside, v from the floor or the ceiling towards
    // the middle of the wall.
    struct Wall {
        const char* name;
        V3 left, along, inward;
    };
    const Wall walls[4] = {
        {"W", V3(-kHalf, 0, kHalf), V3(0, 0, -2 * kHalf), V3(1, 0, 0)},
        {"N", V3(-kHalf, 0, -kHalf), V3(2 * kHalf, 0, 0), V3(0, 0, 1)},
        {"E", V3(kHalf, 0, -kHalf), V3(0, 0, 2 * kHalf), V3(-1, 0, 0)},
        {"S", V3(kHalf, 0, kHalf), V3(-2 * kHalf, 0, 0), V3(0, 0, -1)},
    };
    const V3 half(0, kHeight / 2, 0);
    for (const Wall& w : walls) {
        const std::string name = std::string(w.name) + "Wall";
        s.object(name + "Bottom", s.mesh(name + "Bottom", facingPanel(w.left, w.along, half, 1, 1, w.inward)),
                 display);
        s.object(name + "Top",
                 s.mesh(name + "Top", facingPanel(w.left + V3(0, kHeight, 0), w.along, -half, 1, 1, w.inward)),
                 display);
    }

    // The column and the light rings at its ends.
    s.object("CylinderReal", s.mesh("CylinderReal", scenekit::transformed(scenekit::cylinder(2.2f, kHeight, 48, false),
                                                                          Mat4::translation(V3(0, kHeight / 2, 0)))),
             display);
    Mesh rings = scenekit::transformed(scenekit::torus(2.45f, 0.18f, 64, 10), Mat4::translation(V3(0, 0.1f, 0)));
    rings.append(scenekit::transformed(scenekit::torus(2.45f, 0.18f, 64, 10), Mat4::translation(V3(0, kHeight - 0.1f, 0))));
    auto& lamp = s.material("Lamp").colour(1, 0.9f, 0.75f);
    s.object("TLFLight", s.mesh("LightRings", rings), lamp);

    // One white light in the column reaches every corner and lights the walls round the far one;
    // the other two stay off in this show.
    s.pointLight("DynPoint1", V3(1.6f, 1.6f, 1.6f), 30).at(0, kHeight / 2, 0);
    s.pointLight("DynPoint2", V3(1, 0.5f, 0.2f), 10).at(-6, 2, -6);
    s.pointLight("DynPoint3", V3(0.3f, 0.5f, 1), 10).at(6, 2, 6);

    addView(s, kScene5View);
}

}  // namespace scenes
