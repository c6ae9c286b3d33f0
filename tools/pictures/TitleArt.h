#pragma once
// The title artwork: the production's name in chrome and fire, drawn once as a clean title and
// then as four ever wider bursts of the same letters (the title effect stacks the five frames
// with falling weights, so turning the weight down makes the title settle out of its burst); the
// group's logo; the two loading screens (a dim background and the lit picture that the progress
// bar reveals over it); and the launcher's small logo, all from the same drawing.
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class TitleArt {
public:
    explicit TitleArt(const PictureSource& source) : src(source) {}

    // BrimlockFrame1..5, KorvaneLogo, Loader1, Loader2.
    void draw(const PictureSink& sink) const;
    // The launcher's 390 x 95 logo: the title with the tagline under it, on black.
    Canvas launcherLogo() const;

    static constexpr int Width = 1024;  // 16:9, like the screen the quads are drawn on
    static constexpr int Height = 576;

private:
    // Coverage of the title set `textWidth` wide, centred on (cx, cy); `top` and `bottom` get the
    // ink's vertical extent.
    Field titleMask(int w, int h, float textWidth, float cx, float cy, float& top, float& bottom) const;
    // The chrome paint of the letters: a bright sky above a hard horizon, embers below;
    // `heat` (0..1) burns it towards white.
    Colour chrome(float y, float top, float bottom, float heat) const;
    // Frame 1 when burst is 0, growing bursts up to 1.
    Canvas titleFrame(float burst) const;
    Canvas logo() const;
    void loaders(const PictureSink& sink) const;

    const PictureSource& src;
};
