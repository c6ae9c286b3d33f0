#include "tools/pictures/NormalMaps.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/PeriodicNoise.h"
#include "tools/pictures/Rng.h"

namespace {

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Shortest signed difference between two coordinates on a ring of `size`.
float wrapDelta(float a, float b, int size) {
    float d = a - b;
    d -= size * std::round(d / size);
    return d;
}

// Adds a round crater (negative depth) or bump centred on (cx, cy), wrapping around the field.
void addDimple(Field& h, float cx, float cy, float radius, float depth) {
    const int r = static_cast<int>(std::ceil(radius));
    const int size = h.width();
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            const float d = std::hypot(wrapDelta(x + 0.5f, cx, size), wrapDelta(y + 0.5f, cy, size)) / radius;
            if (d >= 1.0f) continue;
            const int wx = ((x % size) + size) % size, wy = ((y % size) + size) % size;
            h.at(wx, wy) += depth * (1.0f - d * d) * (1.0f - d * d);
        }
}

}  // namespace

Canvas NormalMaps::fromHeight(const Field& h, float strength) {
    Canvas c(h.width(), h.height());
    for (int y = 0; y < h.height(); ++y)
        for (int x = 0; x < h.width(); ++x) {
            // Picture rows go down, the tangent's +Y goes up.
            const float dx = (h.wrapped(x + 1, y) - h.wrapped(x - 1, y)) * 0.5f * strength;
            const float dy = (h.wrapped(x, y - 1) - h.wrapped(x, y + 1)) * 0.5f * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float nx = -dx / len, ny = -dy / len, nz = 1.0f / len;
            c.set(x, y, Colour(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f), 1.0f);
        }
    return c;
}

Canvas NormalMaps::colourFromHeight(Field h, const Colour& low, const Colour& high) {
    h.normalise();
    Canvas c(h.width(), h.height());
    for (int y = 0; y < h.height(); ++y)
        for (int x = 0; x < h.width(); ++x) {
            const float k = h.at(x, y);
            c.set(x, y, Colour(low.r + k * (high.r - low.r), low.g + k * (high.g - low.g), low.b + k * (high.b - low.b)), 1.0f);
        }
    return c;
}

Field NormalMaps::concrete(int size) {
    // Slow unevenness of the pour, a sandy grain, and air holes of all sizes.
    const PeriodicNoise slow(201), sand(202);
    Field h(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            h.at(x, y) = 8.0f * slow.fractal(u, v, 4, 6, 0.55f) + 1.1f * sand.fractal(u, v, 128, 2, 0.6f);
        }
    Rng rng(203);
    for (int i = 0; i < size * 2; ++i) {
        const float k = rng.uniform();
        addDimple(h, rng.range(0.0f, size), rng.range(0.0f, size), 0.8f + 4.0f * k * k * k, -rng.range(0.8f, 2.0f));
    }
    return h;
}

Field NormalMaps::asphalt(int size) {
    // Stones packed in binder: each cell of a grid holds one rounded stone of its own size and
    // height; the binder between them is rough.
    const int cells = size / 10;
    const float cell = static_cast<float>(size) / cells;
    Rng rng(301);
    std::vector<float> px(cells * cells), py(cells * cells), rad(cells * cells), top(cells * cells);
    for (int i = 0; i < cells * cells; ++i) {
        px[i] = (i % cells + rng.range(0.2f, 0.8f)) * cell;
        py[i] = (i / cells + rng.range(0.2f, 0.8f)) * cell;
        rad[i] = cell * rng.range(0.35f, 0.75f);
        top[i] = rng.range(1.5f, 3.5f);
    }
    const PeriodicNoise rough(302), swell(303);
    Field h(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int gx = static_cast<int>(x / cell), gy = static_cast<int>(y / cell);
            float stone = 0.0f;
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    const int cx = ((gx + ox) % cells + cells) % cells, cy = ((gy + oy) % cells + cells) % cells;
                    const int i = cy * cells + cx;
                    const float d = std::hypot(wrapDelta(x + 0.5f, px[i], size), wrapDelta(y + 0.5f, py[i], size)) / rad[i];
                    if (d < 1.0f) stone = std::max(stone, top[i] * std::sqrt(1.0f - d * d));
                }
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            h.at(x, y) = stone + 0.6f * rough.fractal(u, v, 64, 3) + 4.0f * swell.fractal(u, v, 2, 3);
        }
    return h;
}

Field NormalMaps::floorTiles(int size) {
    // Four by four tiles with bevelled edges in a grout joint; every tile lies a little crooked,
    // has a faint wave in its glaze and a few chipped edges.
    const int tiles = 4;
    const float tile = static_cast<float>(size) / tiles, joint = 3.0f, bevel = 6.0f;
    Rng rng(401);
    std::vector<float> tiltX(tiles * tiles), tiltY(tiles * tiles);
    for (int i = 0; i < tiles * tiles; ++i) {
        tiltX[i] = rng.range(-0.012f, 0.012f);
        tiltY[i] = rng.range(-0.012f, 0.012f);
    }
    const PeriodicNoise glaze(402), grit(403);
    Field h(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int tx = static_cast<int>(x / tile), ty = static_cast<int>(y / tile);
            const float lx = x + 0.5f - tx * tile, ly = y + 0.5f - ty * tile;
            const float edge = std::min({lx, ly, tile - lx, tile - ly}) - joint;
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float plateau = smoothstep(0.0f, bevel, edge) * 4.0f;
            const int i = ty * tiles + tx;
            const float surface = (lx - tile * 0.5f) * tiltX[i] + (ly - tile * 0.5f) * tiltY[i] + 0.25f * glaze.fractal(u, v, 8, 3);
            const float groutGrit = 0.35f * grit.fractal(u, v, 128, 2);
            h.at(x, y) = edge > 0.0f ? plateau + surface * smoothstep(0.0f, bevel, edge) : groutGrit;
        }
    for (int i = 0; i < 40; ++i) {
        // Chips sit on tile edges.
        const float along = rng.range(0.0f, static_cast<float>(size));
        const float across = tile * rng.below(tiles) + joint + rng.range(0.0f, 3.0f);
        const bool vertical = rng.uniform() < 0.5f;
        addDimple(h, vertical ? across : along, vertical ? along : across, rng.range(3.0f, 7.0f), -2.0f);
    }
    return h;
}

void NormalMaps::draw(const PictureSink& sink) const {
    const Field concreteHeight = concrete(1024), asphaltHeight = asphalt(512);
    sink(Picture{"Concrete2048NormalMap.png", fromHeight(concreteHeight, 1.0f), 3, false});
    sink(Picture{"asphaltNormalMap.png", fromHeight(asphaltHeight, 1.0f), 3, false});
    // Their colours, from the same heights so that colour and relief agree: air holes and the
    // binder between stones lie low and dark, the pour's swells and the stones' tops catch light.
    sink(Picture{"HallConcrete.png", colourFromHeight(concreteHeight, Colour(0.5f, 0.48f, 0.46f), Colour(0.95f, 0.93f, 0.88f)), 3, false});
    sink(Picture{"HallAsphalt.png", colourFromHeight(asphaltHeight, Colour(0.2f, 0.2f, 0.21f), Colour(0.72f, 0.7f, 0.68f)), 3, false});
    sink(Picture{"FloorTileNormals.png", fromHeight(floorTiles(512), 1.0f), 3, false});
}
