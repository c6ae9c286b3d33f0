#pragma once
// A named view of a scene: a placement from the scene file, optionally driven by translation and
// rotation curves, or set up by look-at calls from the effects. Every operation multiplies a view
// onto the current GL matrix (normally the modelview, after the caller's glLoadIdentity).
//
// Owned by the scene (KRVScene::AddCamera); the animation is owned by the scene as well.
#include <string>

#include "demosys/math/Matrix.h"
#include "demosys/math/Vector.h"

class KRVAnimation;
class KRVObject;

class KRVCamera {
public:
    explicit KRVCamera(std::string name = "") : name(std::move(name)) {}

    std::string getName() const { return name; }
    Matrix<float, 4, 4, 16>& getMatrixRef() { return matrix; }
    void setAnimation(KRVAnimation* a) { animation = a; }
    KRVAnimation* getAnimation() const { return animation; }

    // The view at `time` seconds: with t and r (degrees) from the curves (zero without them),
    // rotate 90 - r.x about X, -r.z about Y, -r.y about Z, then translate by -t.
    void use(float time);
    // Looks from eye at centre. The frame is s = up x d, u = s x d with d the viewing direction,
    // so an up vector of (0, -1, 0) gives the upright view.
    void lookAt(Vector<float, 3> eye, Vector<float, 3> centre, Vector<float, 3> up);
    // As above with up (0, -1, 0), then rolled by `roll` degrees about the viewing axis.
    void lookAt(Vector<float, 3> eye, Vector<float, 3> centre, float roll);
    // The view from an object: rotations by `rotation` (degrees, about X, then Y, then Z), a
    // translation by `offset`, then the inverse of the object's world matrix (rotation and
    // translation; the world matrix must be rigid).
    void attach(KRVObject* obj, Vector<float, 3> offset, Vector<float, 3> rotation);

private:
    std::string name;
    KRVAnimation* animation = nullptr;
    Matrix<float, 4, 4, 16> matrix;
};
