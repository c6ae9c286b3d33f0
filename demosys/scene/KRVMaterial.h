#pragma once
// Surface colours of a scene object and the names and textures of its maps. use() loads them into
// GL's fixed-function material state, which the GLSL 1.10 shaders read (gl_FrontMaterial), so
// ShaderInstance::use calls it before binding its shader. Colours are RGB; GL receives them with
// alpha 1.
//
// Owned by the scene whose material map holds it (KRVScene::addMaterial). The textures are not
// owned: they belong to the texture pool. A material made in code is red with a grey highlight,
// the look of an object that has no material (KRVObject::defaultMaterial).
#include <string>

#include "demosys/math/Vector.h"

class Texture;

class KRVMaterial {
public:
    KRVMaterial() = default;

    void setName(std::string n) { name = std::move(n); }
    std::string getName() const { return name; }
    // The row of this material in the deferred renderer's material table (0-255).
    void setId(int i) { id = i; }
    int getId() const { return id; }

    void setAmbient(float r, float g, float b) { ambient = Vector<float, 3>(r, g, b); }
    Vector<float, 3> getAmbient() const { return ambient; }
    void setDiffuse(float r, float g, float b) { diffuse = Vector<float, 3>(r, g, b); }
    Vector<float, 3> getDiffuse() const { return diffuse; }
    void setSpecular(float r, float g, float b) { specular = Vector<float, 3>(r, g, b); }
    Vector<float, 3> getSpecular() const { return specular; }
    void setEmissive(float r, float g, float b) { emissive = Vector<float, 3>(r, g, b); }
    Vector<float, 3> getEmissive() const { return emissive; }
    void setShininess(float s) { shininess = s; }
    float getShininess() const { return shininess; }

    void setDiffuseTexture(Texture* t) { diffuseTexture = t; }
    Texture* getDiffuseTexture() const { return diffuseTexture; }
    void setNormalTexture(Texture* t) { normalTexture = t; }
    Texture* getNormalTexture() const { return normalTexture; }
    // Texture pool names; the scene file sets the diffuse one, KRVScene::mapTextureData resolves it.
    void setDiffuseMap(std::string m) { diffuseMap = std::move(m); }
    std::string getDiffuseMap() const { return diffuseMap; }
    void setNormalMap(std::string m) { normalMap = std::move(m); }
    std::string getNormalMap() const { return normalMap; }

    // Loads ambient, diffuse, emission, specular and shininess for GL_FRONT_AND_BACK.
    void use();
    // Loads one RGBA colour as both ambient and diffuse.
    void useColor(Vector<float, 4>& rgba);
    void useColor(float r, float g, float b, float a);
    // "Amb : [r,g,b]" and "Dif : [r,g,b]" on standard output.
    void print() const;

    // A plain colour read by the textured geometry binding as its "color" uniform.
    Vector<float, 3> color{1.0f, 1.0f, 1.0f};
    // Byte 0 and byte 1 of this material's row in the deferred material table; the scene effects
    // animate them.
    float glowAmount = 0.0f;
    float lightAmount = 1.0f;

private:
    std::string name;
    int id = 0;
    Vector<float, 3> ambient{1.0f, 0.0f, 0.0f};
    Vector<float, 3> diffuse{1.0f, 0.0f, 0.0f};
    Vector<float, 3> emissive;
    Vector<float, 3> specular{0.25f, 0.25f, 0.25f};
    float shininess = 10.0f;
    Texture* diffuseTexture = nullptr;
    Texture* normalTexture = nullptr;
    std::string diffuseMap;
    std::string normalMap;
};
