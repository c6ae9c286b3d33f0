// A camera path file through AnimationParser, then evaluated along the whole path.
#include <memory>

#include "FuzzTarget.h"
#include "demosys/animation/Animation.h"
#include "demosys/animation/AnimationParser.h"
#include "krvutils/KRVIO.h"

KRV_FUZZ_TARGET(animation) {
    // The resource type is set before the parser is built, on every input, so the parser opens the
    // scratch file by the path it was given.
    KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    const std::string path = fuzz::scratch().write("path.ani", data, size);
    AnimationParser parser(path);
    std::unique_ptr<Animation> animation(parser.parse());
    if (!animation) {
        fuzz::expect(parser.getErrorMessage().find(path) != std::string::npos,
                     "a refused path's message names the file: " + parser.getErrorMessage());
        return;
    }
    // Each interpolation type is walked at t = 0, 0.125, …, 0.875: eight calls each, since 0.125
    // adds up exactly and t stops short of 1.0.
    for (int type : {Animation::LINEAR, Animation::CATMULL_ROM}) {
        animation->setInterpolationType(type);
        for (double t = 0; t < 1.0; t += 0.125)
            animation->next(t);
    }
}
