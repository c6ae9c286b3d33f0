#pragma once
// Writes a picture as XPM source for a C++ include: a static array of strings named `variable`,
// two characters a pixel. Colours are reduced to 6 bits a channel, which keeps the palette small
// without visible steps at launcher size.
#include <string>

#include "tools/pictures/Canvas.h"

class XpmFile {
public:
    XpmFile() = delete;
    // Throws std::runtime_error naming the file on failure.
    static void write(const std::string& path, const Canvas& canvas, const std::string& variable,
                      const std::string& comment);
};
