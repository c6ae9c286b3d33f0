#pragma once
// The front of a loudspeaker box for the speaker room: a woofer cone in its rubber surround and
// metal ring, a dust cap, a dark panel with four screws and the group's name, lit from the upper
// left. Drawn as a relief (height, colour and shine per pixel) and shaded; 512 square.
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class SpeakerFace {
public:
    explicit SpeakerFace(const PictureSource& source) : src(source) {}

    void draw(const PictureSink& sink) const;  // SpeakerFace.png

    static constexpr int Size = 512;

private:
    Canvas face() const;

    const PictureSource& src;
};
