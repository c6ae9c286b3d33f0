#pragma once
// A grid of floats, rows top-down: coverage masks of text and shapes, height fields, glow
// intensities. Value semantics; every operation that could run past an edge says whether the
// field tiles (wraps around) or stops at its border.
#include <cstddef>
#include <vector>

class Field {
public:
    Field() = default;
    Field(int width, int height, float value = 0.0f);

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0 || h == 0; }

    float& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
    float wrapped(int x, int y) const;  // coordinates taken modulo the size
    float clamped(int x, int y) const;  // 0 outside the field
    // Bilinear sample at a pixel-centre position (pixel i covers i..i+1).
    float sample(float x, float y, bool tile) const;

    // Gaussian-like blur (three box passes) with standard deviation sigma in pixels.
    void blur(float sigma, bool tile);
    void blurX(float sigma, bool tile);  // horizontal only: streaks
    void blurY(float sigma, bool tile);

    void add(const Field& other, float k = 1.0f);  // same size
    void scale(float k);
    void clampTo(float lo, float hi);
    void apply(float (*f)(float));
    float maxValue() const;
    void normalise();  // rescale to 0..1

    // Puts `src` with its top-left at (x, y), scaled by `zoom`, keeping the larger value.
    void stampMax(const Field& src, float x, float y, float zoom = 1.0f);
    // This field magnified by `zoom` about the point (cx, cy), same size.
    Field zoomedAbout(float cx, float cy, float zoom) const;
    // This field moved by (dx, dy), same size, 0 where nothing moves in.
    Field shifted(float dx, float dy) const;

private:
    void boxPass(int radius, bool horizontal, bool tile);

    int w = 0, h = 0;
    std::vector<float> v;
};
