// Scene 4, part B (bars 64-80): a concrete hall with two stacks of sixteen loudspeaker boxes in the
// back corners. The boxes' faces glow; each box carries two spots that sweep the hall in time with
// the music, and from bar 68 six projectors throw one greeting each onto the bare back wall between
// the stacks, side by side in a row.
//
// Effect: boxes 1-8 and 17-24 (the two lower rows of each stack) turn their spot pair like a
// lighthouse, in the plane of the spots' x and y axes; boxes 9-16 and 25-32 (the upper rows) open
// and close theirs like scissors in the y-z plane. The greeting spots shine along their matrix's
// +Z (the effect turns them by 180 degrees about y), upright as seen from behind; the effect tilts
// each about its matrix's x axis by up to 20 degrees and rolls it about its beam, so with x level
// a greeting only bobs up and down in its own lane of the wall and never crosses its neighbours.
#include "production/content/scenes/Scenes.h"

namespace scenes {

// From the middle of the hall at standing height: both stacks, the row of greetings between them
// and the floor the sweeping spots cross.
const SceneView kScene4View{V3(0, 7, 8), V3(0, 7.5f, -20)};

namespace {

// The stacks stand 5 in from the side walls, so the lighthouse beams spread before they land; the
// wall between them is wide enough for six greeting lanes.
const float kHalfWidth = 34, kHeight = 16, kHalfDepth = 20, kStackInset = 5.2f;
// The greeting projectors stand this far from the back wall at mid height: each throws a disc about
// 4 across that bobs up to 4.5 above and below the middle, so it stays on the wall.
const float kProjectorThrow = 12.5f, kGreetHeight = 8;

// A speaker box facing +Z: the front shows the whole face picture; the other sides take a thin
// strip along the picture's dark bottom edge, so that the scrolling the effect applies in u never
// brings the cone round a corner.
Mesh speakerBox(float w, float h, float d) {
    const float x = w / 2, y = h / 2, z = d / 2;
    Mesh m = panel(V3(-x, -y, z), V3(w, 0, 0), V3(0, h, 0));
    auto side = [&](V3 origin, V3 u, V3 v) {
        Mesh p = panel(origin, u, v);
        for (V2& t : p.texcoords)
            t.y = 0.01f + 0.01f * t.y;
        m.append(p);
    };
    side(V3(x, -y, z), V3(0, 0, -d), V3(0, h, 0));    // right
    side(V3(-x, -y, -z), V3(0, 0, d), V3(0, h, 0));   // left
    side(V3(-x, y, z), V3(w, 0, 0), V3(0, 0, -d));    // top
    side(V3(-x, -y, -z), V3(w, 0, 0), V3(0, 0, d));   // bottom
    side(V3(x, -y, -z), V3(-w, 0, 0), V3(0, h, 0));   // back
    return m;
}

}  // namespace

void writeScene4(SceneWriter& s) {
    // Concrete and asphalt, a tile of each about 8 across; the normal maps the effect adds tile
    // alike and give them their relief.
    auto& floorMat = s.material("Asphalt").texture(s.texture("HallAsphalt.png")).colour(1, 1, 1).specular(0.3f, 0.3f, 0.3f).shininess(20);
    auto& wallMat = s.material("Concrete").texture(s.texture("HallConcrete.png")).colour(1, 1, 1).specular(0.15f, 0.15f, 0.15f).shininess(12);
    s.object("Floor", s.mesh("Floor", scenekit::plane(2 * kHalfWidth, 2 * kHalfDepth, 8.5f, 5)), floorMat);
    Mesh hall = panel(V3(-kHalfWidth, 0, -kHalfDepth), V3(2 * kHalfWidth, 0, 0), V3(0, kHeight, 0), 8.5f, 2);
    hall.append(panel(V3(kHalfWidth, 0, kHalfDepth), V3(-2 * kHalfWidth, 0, 0), V3(0, kHeight, 0), 8.5f, 2));
    hall.append(panel(V3(-kHalfWidth, 0, kHalfDepth), V3(0, 0, -2 * kHalfDepth), V3(0, kHeight, 0), 5, 2));
    hall.append(panel(V3(kHalfWidth, 0, -kHalfDepth), V3(0, 0, 2 * kHalfDepth), V3(0, kHeight, 0), 5, 2));
    hall.append(panel(V3(-kHalfWidth, kHeight, -kHalfDepth), V3(2 * kHalfWidth, 0, 0), V3(0, 0, 2 * kHalfDepth), 8.5f, 5));
    s.object("WallsnRoof", s.mesh("WallsnRoof", hall), wallMat);

    // The stacks: four columns by four rows each; box n = 16 * stack + 4 * row + column + 1, so
    // the two lower rows of a stack are its first eight boxes.
    const float w = 3.2f, h = 3.2f, d = 2.4f, gap = 0.2f;
    auto& speaker = s.material("Speaker").texture(s.texture("SpeakerFace.png")).specular(0.4f, 0.4f, 0.4f);
    const auto box = s.mesh("SpeakerBox", speakerBox(w, h, d));
    // Strong enough that the sweeping pools carry the dark hall.
    const V3 warm(1.2f, 0.7f, 0.25f), cold(0.42f, 0.77f, 1.26f);
    for (int stack = 0; stack < 2; ++stack)
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                const int n = 16 * stack + 4 * row + column + 1;
                const float left = stack == 0 ? -kHalfWidth + kStackInset : kHalfWidth - kStackInset - 4 * w - 3 * gap;
                const V3 centre(left + w / 2 + (w + gap) * column, gap + h / 2 + (h + gap) * row,
                                -kHalfDepth + 0.3f + d / 2);
                const std::string name = "SB" + std::to_string(n);
                s.object(name, box, speaker).at(centre);
                const V3 front = centre + V3(0, 0, d / 2 + 0.3f);
                Mat4 frame;
                if (row < 2)  // lighthouse: the turning plane leans 20 degrees down towards the hall
                    frame = rotateX(20) * rotateY(180) * rotateX(-90);
                else  // scissors: opening sideways about an axis 35 degrees below the horizontal
                    frame = facing(V3(0, -0.7f, 1)) * rotateZ(90);
                const V3 first = stack == 0 ? warm : cold, second = stack == 0 ? cold : warm;
                s.coneLight(name + "Spot0", first, 30, 24).matrix(Mat4::translation(front) * frame);
                s.coneLight(name + "Spot1", second, 30, 24).matrix(Mat4::translation(front) * frame);
            }

    // Low glows in front of the stacks and under the greetings; the effect sets their reach.
    const V3 glowAt[5] = {V3(-22, 0.8f, -15), V3(-8, 0.8f, -14), V3(0, 0.8f, -10), V3(8, 0.8f, -14),
                          V3(22, 0.8f, -15)};
    const V3 glowColour[5] = {V3(0.93f, 0.23f, 0.11f), V3(1, 0.71f, 0.27f), V3(0.54f, 0.36f, 1),
                              V3(1, 0.71f, 0.27f), V3(0.93f, 0.23f, 0.11f)};
    for (int i = 0; i < 5; ++i)
        s.pointLight("GlobalPoint" + std::to_string(i + 1), glowColour[i], 4).at(glowAt[i]);

    // House lights: two broad washes from high above the front of the hall onto the back wall, so
    // the greetings land on a lit wall and the hall reads as a room; dim enough that the pictures carry.
    for (int side = -1; side <= 1; side += 2) {
        const V3 from(10.0f * side, kHeight - 0.5f, 6), to(6.0f * side, 5, -kHalfDepth);
        s.coneLight(side < 0 ? "WashLeft" : "WashRight", V3(0.75f, 0.64f, 0.72f), 50, 90)
            .matrix(Mat4::translation(from) * facing(to - from) * rotateX(90));
    }

    // Greeting projectors straight in front of their lanes, each matrix's +Z square on the wall;
    // six lanes share the wall between the stacks.
    const float lanes = kHalfWidth - kStackInset - 4 * w - 3 * gap;  // the half width between the stacks
    for (int i = 0; i < 6; ++i) {
        const V3 target(lanes * (2.0f * i - 5.0f) / 6.0f, kGreetHeight, -kHalfDepth);
        const V3 from(target.x, kGreetHeight, -kHalfDepth + kProjectorThrow);
        s.coneLight("SpotGreet" + std::to_string(i + 1), V3(1.8f, 1.75f, 1.7f), 30, 20)
            .matrix(Mat4::translation(from) * facing(from - target));
    }

    addView(s, kScene4View);
}

}  // namespace scenes
