#pragma once
// Translation and rotation curves of one scene object or scene camera, keyed by milliseconds and
// evaluated when the owner is drawn. Owned by the scene that holds it (KRVScene::AddAnimation).
//
//   anim->addTranslation(0, {0, 0, 0});
//   anim->addTranslation(1000, {0, 5, 0});
//   Vector<float,3> t = anim->getTranslation(0.5f);   // (0, 2.5, 0) when linear
#include <cstdint>
#include <map>

#include "demosys/math/Vector.h"

class KRVAnimation {
public:
    enum InterpolationType { LINEAR = 0, CATMULL_ROM = 1 };
    using Curve = std::map<std::uint32_t, Vector<float, 3>>;

    // Inserts a key, or replaces the value of the key at the same time.
    void addTranslation(unsigned int ms, Vector<float, 3> value) { translation[ms] = value; }
    void addRotation(unsigned int ms, Vector<float, 3> value) { rotation[ms] = value; }
    bool hasTranslationCurve() const { return !translation.empty(); }
    bool hadRotationCurve() const { return !rotation.empty(); }
    void setInterpolationType(InterpolationType type) { interpolation = type; }
    InterpolationType getInterpolationType() const { return interpolation; }

    // The curve at `seconds`, held at the first and last keys; (0,0,0) without keys.
    Vector<float, 3> getTranslation(float seconds) const { return evaluate(translation, seconds); }
    // Euler angles in degrees (x, y, z channels).
    Vector<float, 3> getRotation(float seconds) const { return evaluate(rotation, seconds); }

private:
    Vector<float, 3> evaluate(const Curve& curve, float seconds) const;

    Curve translation;
    Curve rotation;
    InterpolationType interpolation = CATMULL_ROM;
};
