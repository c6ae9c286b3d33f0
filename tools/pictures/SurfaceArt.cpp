/*
 * Generates the effects' small procedural textures, each method building one Canvas. Random parts
 * use fixed seeds, so every run gives the same bytes. Grain is Gaussian noise softened with
 * wrapped neighbours and rescaled to unit deviation. Smooth noise and the warp layers' haze sample
 * PeriodicNoise at pixel-centre coordinates in 0..1. The distortion row, sprite and dot come from
 * closed-form curves. draw emits the textures in a fixed order, chooses each picture's channel
 * count and dithering, and takes named colours from the PictureSource.
 */
#include "tools/pictures/SurfaceArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/PeriodicNoise.h"
#include "tools/pictures/Rng.h"

namespace {

const float kPi = 3.14159265f;

// Gaussian white noise, softened a little by its four neighbours (tiling), unit deviation.
Field softGrain(int size, uint64_t seed) {
    // The same seed always yields the same field.
    Rng rng(seed);
    Field raw(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) raw.at(x, y) = rng.gauss();
    Field out(size, size);
    double sum2 = 0.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Wrapped neighbours let the left column see the right one and the top row see the
            // bottom one, so the smoothing keeps the texture tileable.
            const float n = raw.wrapped(x - 1, y) + raw.wrapped(x + 1, y) + raw.wrapped(x, y - 1) + raw.wrapped(x, y + 1);
            // The weights, 0.6 for the centre and 0.1 for each of four neighbours, add up to 1.
            const float v = 0.6f * raw.at(x, y) + 0.1f * n;
            out.at(x, y) = v;
            sum2 += static_cast<double>(v) * v;
        }
    // Divides by the root mean square over all pixels, making it exactly 1.
    out.scale(static_cast<float>(1.0 / std::sqrt(sum2 / (static_cast<double>(size) * size))));
    return out;
}

}  // namespace

Canvas SurfaceArt::grain() const {
    const int s = 256;
    // One luma field shared by all three channels (seed 11) plus an independent field per channel
    // (seeds 12 to 14).
    const Field luma = softGrain(s, 11);
    const Field chroma[3] = {softGrain(s, 12), softGrain(s, 13), softGrain(s, 14)};
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float l = luma.at(x, y);
            // Mid grey moves 0.15 per unit of luma and 0.07 per unit of chroma; two deviations of
            // both give 0.5 + 0.3 + 0.14 = 0.94, and the clamp only catches rarer tails.
            auto ch = [&](int i) { return std::clamp(0.5f + 0.15f * l + 0.07f * chroma[i].at(x, y), 0.0f, 1.0f); };
            c.set(x, y, Colour(ch(0), ch(1), ch(2)), 1.0f);
        }
    return c;
}

Canvas SurfaceArt::distortionRow() const {
    const int n = 256;
    Rng rng(21);
    Canvas c(n, 1);
    std::vector<float> shift(n, 0.5f), tear(n, 0.0f);
    for (int x = 0; x < n;) {
        // Blocks are 2 to 16 lines long.
        const int len = 2 + rng.below(15);
        // 35% of blocks move, by ±0.04..0.4, with a small jitter per line.
        const bool moved = rng.uniform() < 0.35f;
        const float offset = moved ? (rng.uniform() < 0.5f ? -1.0f : 1.0f) * rng.range(0.04f, 0.4f) : 0.0f;
        // The x < n test cuts the last block off at the row's end.
        for (int i = 0; i < len && x < n; ++i, ++x) {
            shift[x] = 0.5f + offset + (moved ? rng.range(-0.015f, 0.015f) : 0.0f);
            // Inside moved blocks, about a quarter of the lines get a tear of 0.5..1.
            tear[x] = moved && rng.uniform() < 0.25f ? rng.range(0.5f, 1.0f) : 0.0f;
        }
    }
    for (int x = 0; x < n; ++x) {
        const float u = static_cast<float>(x) / n;
        // u = x/n, so the wave's 3 and 11 cycles repeat exactly across the row. It stays within
        // 0.5 ± 0.42, that is 0.08..0.92.
        const float wave = 0.5f + 0.3f * std::sin(2.0f * kPi * 3.0f * u) + 0.12f * std::sin(2.0f * kPi * 11.0f * u + 1.3f);
        c.set(x, 0, Colour(std::clamp(shift[x], 0.0f, 1.0f), wave, tear[x]), 1.0f);
    }
    return c;
}

Canvas SurfaceArt::smoothNoise() const {
    const int s = 256;
    Field ch[3];
    for (int i = 0; i < 3; ++i) {
        // Seeds 101, 102 and 103 make the channels independent.
        const PeriodicNoise noise(101u + i);
        ch[i] = Field(s, s);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                ch[i].at(x, y) = noise.fractal((x + 0.5f) / s, (y + 0.5f) / s, 4, 4, 0.5f);
        ch[i].normalise();
    }
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) c.set(x, y, Colour(ch[0].at(x, y), ch[1].at(x, y), ch[2].at(x, y)), 1.0f);
    return c;
}

Canvas SurfaceArt::lightSprite() const {
    const int s = 128;
    Canvas c(s, s);
    const Colour white = src.colour("white"), hot = src.colour("hot");
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // r is 0 at the centre and 1 at the edge of the inscribed circle.
            const float r = std::hypot(x + 0.5f - s * 0.5f, y + 0.5f - s * 0.5f) / (s * 0.5f);
            // rim reaches 0 at r = 1 and stays 0 beyond, so the corners are fully transparent.
            const float rim = std::max(0.0f, 1.0f - r * r);
            // A narrow core plus a wider skirt, capped at 1. At the centre, min(1, 1.2 + 0.55) =
            // 1.
            const float a = std::min(1.0f, 1.2f * std::exp(-r * r / 0.015f) + 0.55f * std::exp(-r * r / 0.12f)) * rim * rim;
            // The colour is pure white at the centre and reaches the 60% blend of white and hot
            // from r = 1/1.6 = 0.625 outward.
            const Colour colour = mix(Colour(1.0f), mix(white, hot, 0.6f), std::min(1.0f, r * 1.6f));
            // The colour is stored premultiplied by a; toBytes divides it back out for the
            // 4-channel file.
            c.set(x, y, colour * a, a);
        }
    return c;
}

Canvas SurfaceArt::dot() const {
    const int s = 64;
    const float radius = s * 0.34f;
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float d = std::hypot(x + 0.5f - s * 0.5f, y + 0.5f - s * 0.5f);
            // A 1.5 px anti-aliased edge with coverage 0.5 at d = radius, about 21.8 px.
            const float body = std::clamp((radius - d) / 1.5f + 0.5f, 0.0f, 1.0f);
            // The halo is 0.22 at the edge and falls off on a 4 px scale outside it.
            const float halo = 0.22f * std::exp(-std::pow(std::max(0.0f, d - radius) / 4.0f, 2.0f));
            // Inside the radius v is 1; outside it is the larger of the fading edge and the halo.
            const float v = std::max(body, d > radius ? halo : 1.0f);
            // Stored premultiplied: the straight colour is v and the alpha is v.
            c.set(x, y, Colour(v * v), v);
        }
    return c;
}

Canvas SurfaceArt::warpLayer(int streaks, float minLength, float maxLength, float minWidth, float maxWidth,
                             const Colour& core, const Colour& tint, unsigned seed, float haze) const {
    const int s = 512;
    Field light[3] = {Field(s, s), Field(s, s), Field(s, s)};
    const PeriodicNoise nebula(seed);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Noise raised by 0.15, clipped at zero, scaled by haze and tinted, as a faint
            // backdrop.
            const float n = std::max(0.0f, nebula.fractal((x + 0.5f) / s, (y + 0.5f) / s, 2, 4) + 0.15f) * haze;
            light[0].at(x, y) = tint.r * n;
            light[1].at(x, y) = tint.g * n;
            light[2].at(x, y) = tint.b * n;
        }
    Rng rng(seed);
    for (int i = 0; i < streaks; ++i) {
        // cx is the streak's column with a sub-pixel part; head is its starting row.
        const float cx = rng.range(0.0f, static_cast<float>(s));
        const float head = rng.range(0.0f, static_cast<float>(s));
        // Many short faint streaks, few long bright ones.
        const float k = rng.uniform();
        // Squaring k biases lengths towards minLength, and bright also grows with k, so long
        // streaks come out brighter.
        const float length = minLength + (maxLength - minLength) * k * k;
        const float width = rng.range(minWidth, maxWidth);
        const float bright = rng.range(0.25f, 1.0f) * (0.5f + 0.5f * k);
        const Colour colour = mix(tint, core, rng.uniform());
        // Reaching 3 widths to each side covers the Gaussian profile out to three deviations.
        const int reach = static_cast<int>(std::ceil(width * 3.0f));
        for (int j = 0; j < static_cast<int>(length); ++j) {
            // Brightest a third of the way in, fading to nothing at both ends.
            const float u = j / length;
            // Because of the 0.7 power, the sine peaks where u^0.7 = 0.5, that is at u ≈ 0.37.
            const float along = std::pow(std::sin(kPi * std::pow(u, 0.7f)), 1.5f) * bright;
            // Streaks running past the bottom continue from the top.
            const int y = ((static_cast<int>(head) + j) % s + s) % s;
            for (int dx = -reach; dx <= reach; ++dx) {
                // Double modulo wraps negative columns too, so column -2 becomes 510.
                const int x = ((static_cast<int>(std::floor(cx)) + dx) % s + s) % s;
                // Distance from the streak's sub-pixel centre to this pixel's centre, so the
                // profile sits correctly between integer columns.
                const float off = std::floor(cx) + dx + 0.5f - cx;
                const float v = along * std::exp(-off * off / (2.0f * width * width));
                // Light adds, so overlapping streaks brighten. Sums above 1 are clamped when
                // written to bytes.
                light[0].at(x, y) += colour.r * v;
                light[1].at(x, y) += colour.g * v;
                light[2].at(x, y) += colour.b * v;
            }
        }
    }
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) c.set(x, y, Colour(light[0].at(x, y), light[1].at(x, y), light[2].at(x, y)), 1.0f);
    return c;
}

void SurfaceArt::draw(const PictureSink& sink) const {
    // Only LightSprite and dot carry alpha. Of the seven pictures, LightSprite and both warp
    // layers are dithered.
    sink(Picture{"Noise.png", grain(), 3, false});
    sink(Picture{"DistortNoise.png", distortionRow(), 3, false});
    sink(Picture{"SmoothNoise.png", smoothNoise(), 3, false});
    sink(Picture{"LightSprite.png", lightSprite(), 4, true});
    sink(Picture{"dot.png", dot(), 4, false});
    const Colour cold = src.colour("cold"), white = src.colour("white");
    // The first layer is dense, short, thin and cold-tinted; the second is sparse, long, wider and
    // tinted with the violet and hot colours.
    sink(Picture{"WarpspeedTexture.png",
                 warpLayer(520, 30.0f, 260.0f, 0.5f, 1.4f, white, cold, 31, 0.10f), 3, true});
    sink(Picture{"WarpspeedTexture2.png",
                 warpLayer(90, 120.0f, 480.0f, 1.0f, 2.6f, src.colour("hot"), src.colour("violet"), 32, 0.05f), 3, true});
}
