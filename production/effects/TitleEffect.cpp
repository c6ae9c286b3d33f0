#include "production/effects/TitleEffect.h"

#include <GL/glew.h>

#include "demosys/gpu/FBO.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timeline/TrackInterpolate.h"

TitleEffect::~TitleEffect() {
    delete work;
}

void TitleEffect::registerTracks() {
    addTrack("transx", transx);
    addTrack("zoom", zoom);
    addTrack("texindex", texindex);
    addTrack("freqmin1", freqmin1);
    addTrack("freqmax1", freqmax1);
    addTrack("blend", blend);
    addTrack("fade", fade);
}

void TitleEffect::init() {
    // Modulate rather than replace: with replace, a picture with an alpha channel would ignore the
    // fade colour's alpha; for pictures without one both give the same result.
    for (Texture* t : {title1, title2, title3, title4, title5, logo, credit1, credit2, credit3, credit4, credit5})
        t->setTextureEnv(GL_MODULATE);
    delete work;
    work = new FBO(FBO::getWidth(sourceFBO), FBO::getHeight(sourceFBO), false, false, GL_RGBA, GL_RGBA,
                   GL_UNSIGNED_BYTE);
}

void TitleEffect::drawPictures(unsigned int time) {
    const float s = 1.0f + zoom->getValue(time);
    const Vector<float, 2> scale(s, s);
    const float alpha = fade->getValue(time);
    const float index = texindex->getValue(time);
    Texture* single = nullptr;
    if (index == 1.0f)
        single = logo;
    else if (index == 2.0f)
        single = credit1;
    else if (index == 3.0f)
        single = credit2;
    else if (index == 4.0f)
        single = credit3;
    else if (index == 5.0f)
        single = credit4;
    else if (index == 6.0f)
        single = credit5;

    if (single) {
        single->drawQuadScaled(scale);
    } else if (index == 20.0f) {
        const float weight = blend->getValue(time);
        const float alphas[] = {alpha, weight, weight * 0.5f, weight * 0.25f, weight * 0.125f};
        Texture* frames[] = {title1, title2, title3, title4, title5};
        for (int i = 0; i < 5; ++i) {
            if (alphas[i] <= 0.0f)
                continue;  // blends nothing in
            glColor4f(1, 1, 1, alphas[i]);
            frames[i]->drawQuadScaled(scale);
        }
    }
}

void TitleEffect::draw(unsigned int time, unsigned int, FBO* target) {
    glDisable(GL_DEPTH_TEST);
    FBO::bind(target);
    FBO::clearLater(target);
    Geometry::PushAllMatices();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glTranslatef(transx->getValue(time), 0, 0);

    if (texindex->getValue(time) == 20.0f && blend->getValue(time) > 0.0f) {
        // The title's frames cover each other in the work buffer before the sum is added.
        FBO::clearNow(work);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, fade->getValue(time));
        drawPictures(time);
        FBO::bind(target);
        glBlendFunc(GL_ONE, GL_ONE);
        FBO::draw(work);
    } else if (fade->getValue(time) > 0.0f) {
        // One picture (with "blend" at 0 the title's later frames weigh nothing) over black,
        // added, is the picture weighted by its alpha added: it goes straight onto the target.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4f(1, 1, 1, fade->getValue(time));
        drawPictures(time);
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    Geometry::PopAllMatrices();
}
