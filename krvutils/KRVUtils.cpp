/*
 * Converts between numbers and text through string streams with their default formatting.
 */
#include "krvutils/KRVUtils.h"

#include <sstream>

namespace {
template <typename T>
std::string format(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T>
T parse(const std::string& text) {
    std::istringstream in(text);
    T value{};
    // Leading blanks are skipped and text after the number is ignored, so "12abc" gives 12; text
    // with no number at its start gives 0.
    if (!(in >> value))
        return T{};
    return value;
}
}  // namespace

std::string KRVUtils::int2string(int value) { return format(value); }
std::string KRVUtils::uint2string(unsigned int value) { return format(value); }
std::string KRVUtils::float2string(float value) { return format(value); }
int KRVUtils::string2Int(std::string text) { return parse<int>(text); }
float KRVUtils::string2Float(std::string text) { return parse<float>(text); }
