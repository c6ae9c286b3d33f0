#pragma once
#include <string>

// Number <-> text conversions with standard stream formatting. Text that does not parse gives 0.
class KRVUtils {
public:
    KRVUtils() = delete;

    static std::string int2string(int value);
    static std::string uint2string(unsigned int value);
    static std::string float2string(float value);  // six significant digits, general notation
    static int string2Int(std::string text);
    static float string2Float(std::string text);
};
