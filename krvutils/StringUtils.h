#pragma once
#include <string>

// Trimming and the number and boolean tests that the text parsers share.
class StringUtils {
public:
    StringUtils() = delete;

    // Removes blanks, tabs, line feeds and carriage returns from both ends.
    static std::string trim(std::string s);
    static bool charIsTrimable(char c);
    // Optional leading "-" then digits only; note that "-" alone passes, "" does not.
    static bool isInt(std::string s);
    // Optional leading "-" then digits "." digits, both parts non-empty ("1" is not a float).
    static bool isFloat(std::string s);
    static bool isBool(std::string s);  // exactly "true" or "false"
};
