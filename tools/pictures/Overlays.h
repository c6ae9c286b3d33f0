#pragma once
// The five full-screen overlays that the post-process lays over the finished frame with alpha
// blending and an alpha test: framing windows that darken what lies outside them, film-strip and
// scan-marked borders. Transparent wherever they leave the picture alone.
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class Overlays {
public:
    explicit Overlays(const PictureSource& source) : src(source) {}

    // OverlayWide, OverlayTall, OverlayWhiteLeftBorder, OverlayRedSideBorders,
    // OverlayWhiteBottomBorder.
    void draw(const PictureSink& sink) const;

    static constexpr int Width = 1280, Height = 720;

private:
    // A viewing window from (x0, y0) to (x1, y1): the outside dimmed, corner brackets, edge
    // ticks along the long sides, a centre cross and small labels.
    Canvas framed(float x0, float y0, float x1, float y1, bool ticksHorizontal, const char* ratio) const;
    Canvas leftBorder() const;
    Canvas sideBorders() const;
    Canvas bottomBorder() const;

    const PictureSource& src;
};
