/*
 * Draws the loading screen from two pictures: the background fills the screen, then the reveal
 * picture is blended over it as a run of left-anchored quads whose count follows the tick count.
 * loadData must run before draw; while either texture is missing, draw falls back to the base
 * class's bar.
 */
#include "production/BrimlockProgressBar.h"

#include <GL/glew.h>

#include <iostream>

#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Texture.h"
#include "krvutils/KRVIO.h"

const char* const BrimlockProgressBar::BackgroundFile = "resources/graphics/Loader1.png";
const char* const BrimlockProgressBar::RevealFile = "resources/graphics/Loader2.png";

namespace {
// The reveal grows in thirteen steps; past this many quads something is wrong with the totals.
const int kMaxSteps = 14;
}

BrimlockProgressBar::~BrimlockProgressBar() {
    delete background;
    delete reveal;
}

Texture* BrimlockProgressBar::loadPicture(const std::string& path) {
    // Listed before loading, so a picture that fails to load is still listed.
    resourceFiles.push_back(path);
    Texture* texture = KRVIO::loadTexture(path, GL_TEXTURE_2D, false);
    if (!texture)
        std::cout << "Loading screen picture '" << path
                  << "' is missing or unreadable: drawing a plain bar" << std::endl;
    return texture;
}

void BrimlockProgressBar::loadData() {
    background = loadPicture(BackgroundFile);
    reveal = loadPicture(RevealFile);
}

int BrimlockProgressBar::revealSteps() const {
    // The edge is accumulated in single precision, step by step.
    const float step = static_cast<float>(totalTicks) / 13.0f;
    int k = 0;
    // With 130 total ticks (step 10) and 25 ticks, the edges 0, 10 and 20 lie below 25, so 3 quads
    // are drawn; with 0 ticks none are. The cap also ends the loop when totalTicks is 0, where the
    // step is 0 and the edge never grows.
    for (float edge = 0.0f; edge < static_cast<float>(ticks) && k < kMaxSteps; edge += step)
        ++k;
    return k;
}

void BrimlockProgressBar::draw() {
    if (!background || !reveal) {
        ProgressBar::draw();
        return;
    }
    beginScreen();
    background->bind();
    Geometry::drawUnitQuad();
    background->release();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    reveal->bind();
    const int steps = revealSteps();
    glBegin(GL_QUADS);
    for (int k = 0; k < steps; ++k) {
        // Quad k spans x from -1 to right and samples the texture up to s = (right + 1) / 2, so
        // the picture stays aligned with the screen; k = 1 covers -1 to -0.72 with s 0.14.
        const float right = 0.18f * k - 0.9f;
        const float s = 0.09f * k + 0.05f;
        glTexCoord2f(0.0f, 0.0f); glVertex2f(-1.0f, -1.0f);
        glTexCoord2f(s, 0.0f);    glVertex2f(right, -1.0f);
        glTexCoord2f(s, 1.0f);    glVertex2f(right, 1.0f);
        glTexCoord2f(0.0f, 1.0f); glVertex2f(-1.0f, 1.0f);
    }
    glEnd();
    reveal->release();

    glDisable(GL_BLEND);
    endScreen();
}
