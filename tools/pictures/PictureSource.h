#pragma once
// The words, fonts and colours of the production's pictures, read from a small text file (one
// keyword and its value a line; '|' splits a value into the lines of one picture; '#' starts a
// comment). The drawing code asks for what it needs by name.
#include <map>
#include <string>
#include <vector>

#include "tools/pictures/Colour.h"

class PictureSource {
public:
    // Reads and checks the file; throws std::runtime_error with "file:line: what" on a bad line,
    // and names what is missing when a required entry is absent.
    static PictureSource load(const std::string& path);

    std::string title;                              // the production's name
    std::string group;                              // the group, as its logo spells it
    std::string tagline;                            // under the title in the launcher
    std::string loading;                            // the loading screen's caption
    std::string greetHeader;                        // above every greeting
    std::vector<std::vector<std::string>> credits;  // five: role, then name lines
    std::vector<std::vector<std::string>> greets;   // six: name, then caption lines

    // The font file for a role ("title", "text" ...); throws when the role has none.
    std::string font(const std::string& role) const;
    // A named colour; throws when it is not defined.
    Colour colour(const std::string& name) const;

    static constexpr int CreditCount = 5;
    static constexpr int GreetCount = 6;

private:
    std::string file;
    std::string fontDir;
    std::map<std::string, std::string> fonts;
    std::map<std::string, Colour> colours;
};
