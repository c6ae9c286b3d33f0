#pragma once
// Turns a Canvas into 8-bit pixels and PNG files. Files are written beside their final name and
// renamed into place, so a reader never sees half a picture.
#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"

class PngFile {
public:
    PngFile() = delete;

    // Rows top-down, 3 (RGB on black) or 4 (straight RGBA) bytes a pixel. With `dither`, a fixed
    // pattern below half a step breaks up banding in soft gradients; exact black stays black.
    static std::vector<unsigned char> toBytes(const Canvas& canvas, int channels, bool dither);

    // Writes the canvas; throws std::runtime_error naming the file on failure.
    static void write(const std::string& path, const Canvas& canvas, int channels, bool dither);
};

// Writes `bytes` to `path` through a temporary file in the same folder and a rename; throws
// std::runtime_error naming the file on failure.
void writeFileAtomically(const std::string& path, const std::string& bytes);
