/*
 * Collects the comments of a timeline source, keyed by the directive each belongs to through the
 * same key functions write uses to look them up. The constructor reads line by line, following the
 * current instance and parameter so interval and key lines get full keys; comment lines pile up in
 * block until the next directive claims them.
 */
#include "demosys/timeline/TrackSourceComments.h"

#include <sstream>
#include <vector>

#include "demosys/timeline/TrackSource.h"

TrackSourceComments::TrackSourceComments(const std::string& text) {
    std::istringstream in(text);
    std::string line, block, instance, param;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = TrackSource::words(line);
        if (w.empty()) {
            // Blank lines count only between comment lines and before the directive they lead to.
            if (line.find('#') != std::string::npos)
                block += line + "\n";
            else if (!block.empty())
                block += "\n";
            continue;
        }
        std::string key;
        unsigned int row = 0;
        std::string why;
        // Instance and param are followed even for names write would refuse; lines with an
        // unreadable time or another first word get no key, and their block is dropped by the
        // clear below.
        if (w[0] == "effect" && w.size() >= 2) {
            instance = w[1];
            param.clear();
            key = effectKey(instance);
        } else if (w[0] == "param" && w.size() >= 2) {
            param = w[1];
            key = paramKey(instance, param);
        } else if (w[0] == "interval" && w.size() >= 2 && TrackSource::parseTime(w[1], row, why)) {
            key = intervalKey(instance, row);
        } else if (w[0] == "key" && w.size() >= 2 && TrackSource::parseTime(w[1], row, why)) {
            key = keyKey(instance, param, row);
        }
        // Only at the first directive, the part of block up to its last blank line becomes the
        // heading: "# title\n\n# fx\neffect fx" gives heading "# title\n\n" and "# fx\n" above the
        // effect.
        const size_t gap = first ? block.rfind("\n\n") : std::string::npos;
        if (gap != std::string::npos) {
            heading = block.substr(0, gap + 2);
            block.erase(0, gap + 2);
        }
        first = false;
        if (!key.empty()) {
            if (!block.empty())
                above[key] += block;
            // The end comment is taken from the raw line's first '#', kept with two spaces in
            // front.
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                ends[key] = "  " + line.substr(hash);
        }
        block.clear();
    }
    // What follows the last directive, without the blank lines that close the file.
    while (!block.empty() && block.size() >= 2 && block[block.size() - 2] == '\n')
        block.pop_back();
    trailing = block;
}

std::string TrackSourceComments::effectKey(const std::string& instance) { return "effect " + instance; }

std::string TrackSourceComments::intervalKey(const std::string& instance, unsigned int row) {
    return "interval " + instance + " " + std::to_string(row);
}

std::string TrackSourceComments::paramKey(const std::string& instance, const std::string& param) {
    return "param " + instance + "." + param;
}

std::string TrackSourceComments::keyKey(const std::string& instance, const std::string& param, unsigned int row) {
    return "key " + instance + "." + param + " " + std::to_string(row);
}

void TrackSourceComments::writeAbove(const std::string& key, std::string& out) const {
    auto it = above.find(key);
    if (it != above.end())
        out += it->second;
}

std::string TrackSourceComments::lineEnd(const std::string& key) const {
    auto it = ends.find(key);
    return it == ends.end() ? std::string() : it->second;
}
