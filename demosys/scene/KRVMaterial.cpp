/*
 * Loads a material's colours and shininess into GL's fixed-function material state for both faces,
 * or replaces ambient and diffuse with a single RGBA colour, and prints ambient and diffuse for
 * debugging. A shared helper widens each RGB colour to RGBA with alpha 1, and another formats a
 * colour as a bracketed triple.
 */
#include "demosys/scene/KRVMaterial.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>

#include "krvutils/KRVUtils.h"

namespace {

void loadColour(GLenum which, const Vector<float, 3>& c) {
    // The alpha is fixed, so a diffuse of (1,0,0) reaches GL as {1,0,0,1}.
    const GLfloat rgba[4] = {c.x, c.y, c.z, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, which, rgba);
}

std::string bracketed(const Vector<float, 3>& c) {
    return "[" + KRVUtils::float2string(c.x) + "," + KRVUtils::float2string(c.y) + "," +
           KRVUtils::float2string(c.z) + "]";
}

}  // namespace

void KRVMaterial::use() {
    loadColour(GL_AMBIENT, ambient);
    loadColour(GL_DIFFUSE, diffuse);
    loadColour(GL_EMISSION, emissive);
    loadColour(GL_SPECULAR, specular);
    // GL accepts exponents up to 128 and refuses the call beyond; the deferred material table
    // keeps the full value.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, 128.0f));
}

void KRVMaterial::useColor(Vector<float, 4>& rgba) {
    // All four components are passed on, w becoming the alpha.
    useColor(rgba.x, rgba.y, rgba.z, rgba.w);
}

void KRVMaterial::useColor(float r, float g, float b, float a) {
    const GLfloat rgba[4] = {r, g, b, a};
    // Ambient and diffuse get the same value, so lit and unlit sides share one tint.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, rgba);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba);
}

void KRVMaterial::print() const {
    std::cout << "Amb : " << bracketed(ambient) << std::endl;
    std::cout << "Dif : " << bracketed(diffuse) << std::endl;
}
