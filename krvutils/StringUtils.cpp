/*
 * Text tests shared by the parsers: trimming four whitespace characters and purely textual checks
 * for integers, decimals and booleans, with no range checks.
 */
#include "krvutils/StringUtils.h"

#include "krvutils/StringTokenizer.h"

bool StringUtils::charIsTrimable(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string StringUtils::trim(std::string s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && charIsTrimable(s[begin]))
        ++begin;
    while (end > begin && charIsTrimable(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

bool StringUtils::isInt(std::string s) {
    if (s.empty())
        return false;
    if (s[0] == '-')
        s.erase(0, 1);
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool StringUtils::isFloat(std::string s) {
    if (s.empty())
        return false;
    if (s[0] == '-')
        s.erase(0, 1);
    // The tokenizer drops empty parts, so "1." and ".5" each give a single token and fail the
    // count of two.
    StringTokenizer parts(s, ".");
    if (parts.countTokens() != 2)
        return false;
    std::string whole = parts.getNext();
    std::string fraction = parts.getNext();
    return isInt(whole) && isInt(fraction);
}

bool StringUtils::isBool(std::string s) {
    return s == "true" || s == "false";
}
