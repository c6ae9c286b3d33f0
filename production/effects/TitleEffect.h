#pragma once
// Title cards: the title frames, the group logo or one member credit, chosen by "texindex", drawn
// as a quad zoomed by "zoom", shifted by "transx" and faded by "fade", and added onto the target.
// Index 20 layers the five title frames, the later ones weighted by "blend" (halving each time),
// in a private work framebuffer, which is then added; a single picture (or the first title frame
// alone, with "blend" at 0) is added straight away, weighted by its alpha; any index without a
// picture adds black.
//
// The eleven textures and the source framebuffer are set by the production and not owned (only
// the source's size is used); the work framebuffer is made by init and owned. Leaves depth testing
// disabled.
#include "demosys/effect/Effect.h"

class TitleEffect : public Effect {
public:
    ~TitleEffect() override;
    void draw(unsigned int time, unsigned int frameTime, FBO* target) override;
    // Sets the textures to take the drawing colour's alpha and makes the work framebuffer at the
    // source framebuffer's size.
    void init() override;
    Effect* getInstance() override { return new TitleEffect(); }
    void registerTracks() override;

    Texture* title1 = nullptr;
    Texture* title2 = nullptr;
    Texture* title3 = nullptr;
    Texture* title4 = nullptr;
    Texture* title5 = nullptr;
    Texture* logo = nullptr;
    Texture* credit1 = nullptr;
    Texture* credit2 = nullptr;
    Texture* credit3 = nullptr;
    Texture* credit4 = nullptr;
    Texture* credit5 = nullptr;
    FBO* work = nullptr;       // owned
    FBO* sourceFBO = nullptr;  // gives the work framebuffer's size

    TrackInterpolate* transx = nullptr;
    TrackInterpolate* zoom = nullptr;
    TrackInterpolate* texindex = nullptr;
    TrackInterpolate* freqmin1 = nullptr;  // registered for the stored timeline; not read
    TrackInterpolate* freqmax1 = nullptr;  // registered for the stored timeline; not read
    TrackInterpolate* blend = nullptr;
    TrackInterpolate* fade = nullptr;

private:
    void drawPictures(unsigned int time);
};
