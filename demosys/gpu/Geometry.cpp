/*
 * Immediate-mode quad drawing, plus helpers that swap in identity projection and modelview
 * matrices and later restore them.
 */
#include "demosys/gpu/Geometry.h"

#include <GL/glew.h>

void Geometry::drawUnitQuad() {
    drawQuadScaled(1.0f);
}

void Geometry::drawUnitQuadFullscreen() {
    PushAllMatices();
    drawUnitQuad();
    PopAllMatrices();
}

void Geometry::drawQuadScaled(float s) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-s, s);
    glTexCoord2f(0, 0);
    glVertex2f(-s, -s);
    glTexCoord2f(1, 0);
    glVertex2f(s, -s);
    glTexCoord2f(1, 1);
    glVertex2f(s, s);
    glEnd();
}

void Geometry::PushAllMatices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Geometry::PopAllMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

Geometry::IdentityScope::IdentityScope() : matrixMode(GL_MODELVIEW) {
    // PushAllMatices leaves modelview selected, so the caller's mode is recorded first and
    // reinstated by the destructor.
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    PushAllMatices();
}

Geometry::IdentityScope::~IdentityScope() {
    PopAllMatrices();
    glMatrixMode(static_cast<GLenum>(matrixMode));
}
