/*
 * Reads a line-based picture source. Each line that is not blank or a comment holds a keyword and
 * a value. Some values hold a name and a value, and others hold '|'-separated lines. Errors carry
 * "path:line". After reading, load requires a title and a group and exact counts of credits and
 * greets. font() and colour() look entries up by name and throw with the file's name.
 */
#include "tools/pictures/PictureSource.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string trim(const std::string& s) {
    // Stripping '\r' as well lets files with CRLF endings read like the rest.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<std::string> splitLines(const std::string& value) {
    std::vector<std::string> out;
    std::stringstream in(value);
    std::string part;
    while (std::getline(in, part, '|')) out.push_back(trim(part));
    return out;
}

bool parseColour(const std::string& text, Colour& out) {
    // Only exactly "#rrggbb" is accepted, and end must reach the terminator, so any non-hex digit
    // fails. "#ff8000" gives (1, 128/255, 0).
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    out = Colour(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
    return true;
}

}  // namespace

PictureSource PictureSource::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the picture source '" + path + "'");
    PictureSource src;
    src.file = path;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string text = trim(raw);
        if (text.empty() || text[0] == '#') continue;  // colours use '#' too: comments are whole lines
        const size_t space = text.find_first_of(" \t");
        const std::string key = text.substr(0, space);
        // The value is everything after the first space or tab, trimmed.
        const std::string value = space == std::string::npos ? "" : trim(text.substr(space));
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
        };
        if (value.empty()) fail("'" + key + "' needs a value");
        // Each call splits the same value again at its first space or tab: name first, then the
        // trimmed rest.
        auto pair = [&]() {
            const size_t s = value.find_first_of(" \t");
            if (s == std::string::npos) fail("'" + key + "' needs a name and a value");
            return std::make_pair(value.substr(0, s), trim(value.substr(s)));
        };
        if (key == "fonts") src.fontDir = value;
        else if (key == "font") src.fonts[pair().first] = pair().second;
        else if (key == "colour") {
            Colour c;
            // The colour is checked before it is stored, so a bad line stores nothing.
            if (!parseColour(pair().second, c)) fail("colour '" + pair().second + "' is not #rrggbb");
            src.colours[pair().first] = c;
        } else if (key == "title") src.title = value;
        else if (key == "group") src.group = value;
        else if (key == "tagline") src.tagline = value;
        else if (key == "loading") src.loading = value;
        else if (key == "greet-header") src.greetHeader = value;
        else if (key == "credit") src.credits.push_back(splitLines(value));
        else if (key == "greet") src.greets.push_back(splitLines(value));
        else fail("unknown keyword '" + key + "'");
    }
    auto require = [&](bool ok, const std::string& what) {
        if (!ok) throw std::runtime_error(path + ": " + what);
    };
    require(!src.title.empty(), "no 'title'");
    require(!src.group.empty(), "no 'group'");
    // The counts must match exactly, neither more nor fewer.
    require(src.credits.size() == CreditCount,
            "needs " + std::to_string(CreditCount) + " 'credit' lines, has " + std::to_string(src.credits.size()));
    require(src.greets.size() == GreetCount,
            "needs " + std::to_string(GreetCount) + " 'greet' lines, has " + std::to_string(src.greets.size()));
    return src;
}

std::string PictureSource::font(const std::string& role) const {
    const auto it = fonts.find(role);
    if (it == fonts.end()) throw std::runtime_error(file + ": no 'font " + role + "'");
    // A name starting with '/' is used as it is. Other names are joined to the 'fonts' directory
    // when one is given.
    return fontDir.empty() || it->second.front() == '/' ? it->second : fontDir + "/" + it->second;
}

Colour PictureSource::colour(const std::string& name) const {
    const auto it = colours.find(name);
    if (it == colours.end()) throw std::runtime_error(file + ": no 'colour " + name + "'");
    return it->second;
}
