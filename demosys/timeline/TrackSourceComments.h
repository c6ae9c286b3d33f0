#pragma once
#include <map>
#include <string>
#include <vector>

// The comments of a timeline source, each kept with the directive it stands by: the comment lines
// just above a directive and the comment at the end of its line. TrackSource::write puts them
// back around the directives that are still there when it writes a changed timeline; those of a
// directive that is gone are dropped. A directive is known by what it names: an effect by its
// instance, a parameter by instance and name, an interval by instance and start row, a key by
// parameter and row.
class TrackSourceComments {
public:
    // Reads the comments of text; lines that do not parse are skipped, never refused.
    explicit TrackSourceComments(const std::string& text);

    static std::string effectKey(const std::string& instance);
    static std::string intervalKey(const std::string& instance, unsigned int row);
    static std::string paramKey(const std::string& instance, const std::string& param);
    static std::string keyKey(const std::string& instance, const std::string& param, unsigned int row);

    // Appends the comment lines above the directive, each with its newline.
    void writeAbove(const std::string& key, std::string& out) const;
    // The comment that ends the directive's line ("  # ..."), or nothing.
    std::string lineEnd(const std::string& key) const;
    // The comment lines that open the file, set off from the first directive by a blank line:
    // they stay whatever becomes of that directive.
    const std::string& head() const { return heading; }
    // The comment lines after the last directive.
    const std::string& tail() const { return trailing; }

private:
    std::map<std::string, std::string> above;
    std::map<std::string, std::string> ends;
    std::string heading;
    std::string trailing;
};
