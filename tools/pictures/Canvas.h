#pragma once
// A picture being drawn: premultiplied RGBA in floats, rows top-down. Light is added to it, shapes
// are laid over it through coverage masks (Field); the writers turn it into 8-bit pixels.
#include <functional>
#include <cstddef>
#include <vector>

#include "tools/pictures/Colour.h"
#include "tools/pictures/Field.h"

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);  // transparent black

    int width() const { return w; }
    int height() const { return h; }

    Colour colour(int x, int y) const;  // premultiplied
    float alpha(int x, int y) const { return px[index(x, y) + 3]; }
    void set(int x, int y, const Colour& c, float alpha);  // premultiplied colour

    void fill(const Colour& c, float alpha = 1.0f);
    // Adds light: colour times mask times k, leaving alpha alone (pictures shown on black).
    void addLight(const Field& mask, const Colour& c, float k = 1.0f);
    // Lays an opaque colour over the canvas where the mask covers it.
    void over(const Field& mask, const Colour& c, float opacity = 1.0f);
    // As over, with a mask smaller than the canvas placed with its top-left at (x, y); what falls
    // outside the canvas is cut off.
    void over(const Field& mask, int x, int y, const Colour& c);
    // As over, with a colour that depends on the position.
    void over(const Field& mask, const std::function<Colour(int, int)>& paint, float opacity = 1.0f);
    // Alpha from a mask, colour per position (for pictures drawn with blending).
    void paintAlpha(const Field& mask, const std::function<Colour(int, int)>& paint);

    // Fades to transparent black over `margin` pixels at the edges, so the border of a quad
    // never cuts through a glow.
    void fadeBorders(float margin);

    // Smaller copy, each output pixel the mean of the input pixels it covers.
    Canvas shrunk(int width, int height) const;

private:
    size_t index(int x, int y) const { return (static_cast<size_t>(y) * w + x) * 4; }

    int w = 0, h = 0;
    std::vector<float> px;
};
