#pragma once
// Reads a camera path file ("KRVANI1" text format, through KRVIO: loose or from the archive):
//
//   KRVANI1
//   keyframes N
//   pos x y z        (N times, each followed by)
//   rot pitch heading
//
// Blank lines are skipped anywhere; fields are separated by blanks; the first word of each line
// is a label and not checked; a missing or unreadable number reads as 0, and missing lines give
// keyframes of zeros. Lines after the last keyframe are ignored.
//
//   AnimationParser parser(KRVIO::MiscPath + "flight.ani");
//   Animation* path = parser.parse();   // null with getErrorMessage() set
class Animation;

#include <string>

class AnimationParser {
public:
    explicit AnimationParser(std::string path) : path(std::move(path)) {}

    // A new animation (the caller owns it), or null when the file is missing or its header wrong.
    Animation* parse();
    bool isValid() const { return valid; }
    std::string getErrorMessage() const { return errorMessage; }

private:
    std::string path;
    bool valid = true;
    std::string errorMessage;
};
