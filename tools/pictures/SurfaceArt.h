#pragma once
// The small working textures of the effects: film grain, the distortion row, smooth refraction
// noise, the light sprite, the meter dot and the two warp-speed streak layers.
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class SurfaceArt {
public:
    explicit SurfaceArt(const PictureSource& source) : src(source) {}

    // Noise, DistortNoise, SmoothNoise, LightSprite, dot, WarpspeedTexture, WarpspeedTexture2.
    void draw(const PictureSink& sink) const;

private:
    // Colour film grain, 256 square, tiling: a shared brightness grain and weaker grain per
    // channel around mid grey.
    Canvas grain() const;
    // One row of 256: red is a sideways shift (0.5 none) in blocks of lines, green a slow wave
    // with the same rest value, blue sparse tears (0 none, 1 full).
    Canvas distortionRow() const;
    // Three independent channels of smooth noise, 256 square, tiling, 0..1 around 0.5.
    Canvas smoothNoise() const;
    Canvas lightSprite() const;  // 128 square, white heart, warm soft edge, alpha to 0 at the rim
    Canvas dot() const;          // 64 square, one round dot; colour and alpha both its coverage
    // Streaks that run along the vertical (t) axis and wrap in both directions, 512 square: map
    // the angle round the centre to s and the depth to t. The second layer is sparser, longer
    // and warmer, to be laid over the first.
    Canvas warpLayer(int streaks, float minLength, float maxLength, float minWidth, float maxWidth,
                     const Colour& core, const Colour& tint, unsigned seed, float haze) const;

    const PictureSource& src;
};
