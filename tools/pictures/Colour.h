#pragma once
// A linear RGB colour with the arithmetic the drawing code needs. Components are nominally 0..1;
// light that adds up may go above 1 until a picture is written.
struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f;

    Colour() = default;
    Colour(float red, float green, float blue) : r(red), g(green), b(blue) {}
    explicit Colour(float grey) : r(grey), g(grey), b(grey) {}

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator-(const Colour& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b}; }
    Colour operator*(float k) const { return {r * k, g * k, b * k}; }
    Colour& operator+=(const Colour& o) { r += o.r; g += o.g; b += o.b; return *this; }
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// a + (b - a) * t
inline Colour mix(const Colour& a, const Colour& b, float t) { return a + (b - a) * t; }
