#pragma once
// One finished picture on its way to a file.
#include <functional>
#include <string>

#include "tools/pictures/Canvas.h"

struct Picture {
    std::string name;  // file name under resources/graphics/
    Canvas canvas;
    int channels;      // 3: RGB, drawn on black; 4: RGBA with straight alpha
    bool dither;       // soft art gets dithered; data textures (noise, normals) never
};

// Receives each picture as soon as it is drawn, so only one full-size canvas lives at a time.
using PictureSink = std::function<void(Picture&&)>;
