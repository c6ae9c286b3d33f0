/*
 * Renders a loudspeaker front as a relief. A first pass over every pixel picks a part by its
 * distance from the centre, lets screw heads near the corners override that part, and raises the
 * embossed group name. This pass fills the height, albedo, shine and sharpness fields. The height
 * field is blurred slightly, and a second pass shades each pixel from its slope with diffuse and
 * specular light from the upper left. draw hands the result to the sink as a dithered 3-channel
 * picture.
 */
#include "tools/pictures/SpeakerFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/pictures/Field.h"
#include "tools/pictures/Font.h"
#include "tools/pictures/PeriodicNoise.h"
#include "tools/pictures/Rng.h"
#include "tools/pictures/Shapes.h"

namespace {

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Material {
    float albedo, shine, sharpness;
};

}  // namespace

Canvas SpeakerFace::face() const {
    const int s = Size;
    // Centre of the square; every radius below is measured from it.
    const float c = s * 0.5f;
    // Radii of the parts, from the centre out.
    const float capR = 62.0f, coneR = 172.0f, surroundR = 212.0f, ringR = 232.0f;
    const PeriodicNoise fibre(501), panelGrain(502);
    Field height(s, s), albedo(s, s), shine(s, s), sharp(s, s);
    Rng rng(503);

    // Screw positions near the corners.
    const float sc = 40.0f;
    // Screw centres 40 px in from each corner.
    const float screws[4][2] = {{sc, sc}, {s - sc, sc}, {sc, s - sc}, {s - sc, s - sc}};
    Font mono(src.font("mono"));
    std::string name = src.group;
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Field word = mono.line(name, 15.0f, 5.0f);
    Field badge(s, s);
    // The name is centred horizontally and stamped at y = s - 30, which is 482 for 512.
    badge.stampMax(word, std::round(c - word.width() * 0.5f), s - 30.0f);

    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // r decides which part a pixel belongs to. u and v are 0..1 coordinates for the noise.
            const float dx = x + 0.5f - c, dy = y + 0.5f - c, r = std::hypot(dx, dy);
            const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
            float h = 0.0f;
            Material m{0.07f, 0.15f, 12.0f};
            // The radius tests run in increasing order, so the first match is the innermost part.
            if (r < capR) {
                // Dust cap: a shallow dome.
                h = -20.0f + 14.0f * std::sqrt(1.0f - (r / capR) * (r / capR));
                // The dome rises from -20 at its rim to -6 at the centre.
                m = {0.16f, 0.9f, 60.0f};
            } else if (r < coneR) {
                // Cone: falls towards the centre, with faint pressed ribs and paper fibre.
                const float t = (r - capR) / (coneR - capR);
                // Height rises from -24 at the cap edge to 0 at coneR. The sine term spans 38
                // radians across the cone, which is about six ribs.
                h = -24.0f + 24.0f * t + 0.35f * std::sin(t * 38.0f);
                h += 0.25f * fibre.fractal(u, v, 64, 2);
                m = {0.11f + 0.02f * fibre.fractal(u, v, 32, 2), 0.12f, 10.0f};
            } else if (r < surroundR) {
                // Rubber surround: a half roll.
                const float t = (r - coneR) / (surroundR - coneR) * 2.0f - 1.0f;
                // t runs from -1 to 1 across the surround, so the height is a half circle peaking
                // at 9 mid-width.
                h = 9.0f * std::sqrt(std::max(0.0f, 1.0f - t * t));
                m = {0.045f, 0.35f, 18.0f};
            } else if (r < ringR) {
                // Metal clamping ring with bevelled edges.
                const float t = (r - surroundR) / (ringR - surroundR);
                // The two smoothsteps rise over the first quarter and fall over the last, leaving
                // a plateau of 6 between; smoothstep with a > b runs in reverse.
                h = 3.0f + 3.0f * smoothstep(0.0f, 0.25f, t) * smoothstep(1.0f, 0.75f, t);
                m = {0.42f, 0.9f, 45.0f};
            } else {
                // Panel: fine grain, a bevel at its border, a groove round the ring.
                const float border = std::min({x + 0.5f, y + 0.5f, s - x - 0.5f, s - y - 0.5f});
                // border is the distance to the nearest picture edge, so the bevel rises over the
                // outer 10 px.
                h = 2.0f * smoothstep(0.0f, 10.0f, border) + 0.3f * panelGrain.fractal(u, v, 128, 2);
                // A Gaussian groove 2 deep, centred 6 px outside the ring, with a scale of 2 px.
                h -= 2.0f * std::exp(-std::pow((r - ringR - 6.0f) / 2.0f, 2.0f));
                m = {0.085f, 0.2f, 14.0f};
            }
            // Any pixel within 11 px of a screw centre is replaced, whatever part lay there.
            for (const auto& sp : screws) {
                const float d = std::hypot(x + 0.5f - sp[0], y + 0.5f - sp[1]);
                if (d < 11.0f) {
                    // Screw head: a dome with a cross slot.
                    const float lx = x + 0.5f - sp[0], ly = y + 0.5f - sp[1];
                    // The slot cuts 1.5 deep within 2 px of either diagonal inside radius 8, which
                    // forms an X.
                    const float slot = std::min(std::fabs(lx + ly), std::fabs(lx - ly)) < 2.0f && d < 8.0f ? 1.5f : 0.0f;
                    h = 3.0f + 4.0f * std::sqrt(1.0f - (d / 11.0f) * (d / 11.0f)) - slot;
                    m = {0.5f, 1.0f, 50.0f};
                }
            }
            const float b = badge.at(x, y);
            if (b > 0.0f) {
                // Raises the height by up to 0.8 and pulls albedo towards 0.35 in proportion to
                // the badge coverage.
                h += 0.8f * b;
                m.albedo = m.albedo + (0.35f - m.albedo) * b;
            }
            height.at(x, y) = h;
            albedo.at(x, y) = m.albedo;
            shine.at(x, y) = m.shine;
            sharp.at(x, y) = m.sharpness;
        }
    // Soften the steps between parts by half a pixel, as a lens would.
    height.blur(0.8f, false);

    // ly is negative because rows grow downwards, so negative y points up.
    const float lx = -0.45f, ly = -0.55f, lz = 0.7f;  // towards the upper left, picture rows down
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // Halfway vector between the light and the viewer at (0,0,1), left unnormalised; hl is its
    // length.
    const float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1.0f, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const Colour tint(1.0f, 0.97f, 0.94f);
    Canvas out(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Central differences; clamped sampling repeats the edge pixel at the borders.
            const float gx = (height.clamped(x + 1, y) - height.clamped(x - 1, y)) * 0.5f;
            const float gy = (height.clamped(x, y + 1) - height.clamped(x, y - 1)) * 0.5f;
            const float nl = std::sqrt(gx * gx + gy * gy + 1.0f);
            // The normal is (-gx, -gy, 1) normalised.
            const float nx = -gx / nl, ny = -gy / nl, nz = 1.0f / nl;
            const float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);
            // The per-material sharpness is the exponent, so higher values give a narrower
            // highlight.
            const float specular = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), sharp.at(x, y));
            const float a = albedo.at(x, y);
            // For a flat panel pixel, diffuse = 0.7/0.9975 ≈ 0.702 and specular ≈ 0.922^14 ≈ 0.32,
            // so v ≈ 0.085·1.122 + 0.35·0.2·0.32 ≈ 0.118.
            const float v = a * (0.35f + 1.1f * diffuse) + 0.35f * shine.at(x, y) * specular;
            // Every pixel is opaque, and the tint warms the grey slightly.
            out.set(x, y, tint * v, 1.0f);
        }
    return out;
}

void SpeakerFace::draw(const PictureSink& sink) const { sink(Picture{"SpeakerFace.png", face(), 3, true}); }
