#pragma once
// A camera path: keyframes in file order, evaluated at a progress t from 0 (start) towards 1
// (end), linearly between neighbours or along a Catmull-Rom spline that runs from the second to
// the last-but-one keyframe (the outer two only shape it). The result of the last evaluation is
// kept; a progress outside the path writes "OUT OF RANGE ..." and keeps it.
//
// Loaded by AnimationParser, owned by the animation pool; deletes its keyframes. Played by an
// AnimationCameraController, which moves KRVDemosys::camera.
#include <string>
#include <vector>

#include "demosys/math/Vector.h"

class Keyframe;
class AnimationCameraController;
class AnimationObjectController;

class Animation {
public:
    enum { LINEAR = 0, CATMULL_ROM = 1 };

    Animation() = default;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Takes ownership.
    void addKeyframe(Keyframe* k) { keyframes.push_back(k); }
    Keyframe* getKeyFrame(int i) const { return keyframes.at(static_cast<std::size_t>(i)); }
    int countKeyFrames() const { return static_cast<int>(keyframes.size()); }
    void setInterpolationType(int type) { interpolation = type; }
    int getInterpolationType() const { return interpolation; }

    // Evaluates the path at progress t and stores the result.
    void next(double t);
    Vector<float, 3> getPosition() const { return position; }
    float getPitch() const { return pitch; }
    float getHeading() const { return heading; }

    // New controllers over this path; the caller owns them.
    AnimationCameraController* getCameraController();
    AnimationObjectController* getObjectController();

    // "Animation { keyframes = N }\n"
    std::string toString() const;
    // The file form (KRVANI1) on standard output.
    void print() const;
    // Debug views in the fixed-function pipeline: the keyframes joined by lines, and the sampled
    // spline (five keyframes or more). Both overwrite the stored result.
    void draw();
    void drawCatmul();

private:
    void lerp(int i, float f);
    void catmullRom(int i, float f);

    std::vector<Keyframe*> keyframes;
    Vector<float, 3> position;
    float pitch = 0;
    float heading = 0;
    int interpolation = LINEAR;
};
