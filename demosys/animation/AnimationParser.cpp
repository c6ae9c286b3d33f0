/*
 * Parses the text path format into a new Animation. Nonblank lines are collected; the first is
 * kept as the header and the rest are split into words. The count comes from the second word of
 * the first data line, and keyframes then read line pairs after it.
 */
#include "demosys/animation/AnimationParser.h"

#include <memory>
#include <sstream>
#include <vector>

#include "demosys/animation/Animation.h"
#include "demosys/animation/Keyframe.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"
#include "krvutils/KRVUtils.h"
#include "krvutils/StringUtils.h"

namespace {

const int kMaxKeyframes = 1 << 20;

// The blank-separated fields of a line.
std::vector<std::string> fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Example: "pos 1 2 3" splits into four words and index 1 reads 1. An index past the end reads 0.
float number(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? KRVUtils::string2Float(f[i]) : 0.0f;
}

}  // namespace

Animation* AnimationParser::parse() {
    std::unique_ptr<File> file(KRVIO::loadTextFile(path));
    // The unique_ptr releases the File on every return path.
    if (!file || !file->exists()) {
        valid = false;
        errorMessage = "Error while loading animation data\nFile '" + path + "' not found!\n";
        return nullptr;
    }
    std::vector<std::vector<std::string>> lines;
    std::string header;
    bool first = true;
    for (const std::string& line : file->getAsLines()) {
        if (StringUtils::trim(line).empty())
            continue;
        if (first) {
            header = line;
            first = false;
            continue;
        }
        lines.push_back(fields(line));
    }
    // Trims blanks, tabs, carriage returns and line feeds.
    if (StringUtils::trim(header) != "KRVANI1") {
        valid = false;
        errorMessage = "Error while loading animation data\nFile : '" + path + "' have invalid header\n";
        return nullptr;
    }
    // A missing or one-word count line gives 0. A negative count skips the loop. Both return an
    // empty animation.
    const int count = lines.empty() || lines[0].size() < 2 ? 0 : KRVUtils::string2Int(lines[0][1]);
    // Missing keyframe lines read as zeros, but a count this large is a damaged file, not a path.
    if (count > kMaxKeyframes) {
        valid = false;
        errorMessage = "Error while loading animation data\nFile : '" + path + "' declares " +
                       std::to_string(count) + " keyframes\n";
        return nullptr;
    }
    auto* animation = new Animation();
    std::size_t next = 1;
    for (int k = 0; k < count; ++k) {
        const std::vector<std::string> none;
        const std::vector<std::string>& pos = next < lines.size() ? lines[next] : none;
        const std::vector<std::string>& rot = next + 1 < lines.size() ? lines[next + 1] : none;
        next += 2;
        animation->addKeyframe(new Keyframe(Vector<float, 3>(number(pos, 1), number(pos, 2), number(pos, 3)),
                                            number(rot, 1), number(rot, 2)));
    }
    return animation;
}
