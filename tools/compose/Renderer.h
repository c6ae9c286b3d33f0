#pragma once
// Plays an arrangement into one stereo mix, before mastering: the General MIDI instruments through
// the sound font, the others through our voices, every instrument through its channel strip, the
// sends through the reverb. Works block by block, so only the mix is held whole.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/compose/Arranger.h"
#include "tools/compose/Composition.h"

class Renderer {
public:
    struct Options {
        std::string soundFont;
        int64_t from = 0;  // frames of the song to render: [from, to)
        int64_t to = 0;
    };

    // Per instrument, per section of the table: the sum of squares of its output (both
    // channels) and the frames counted, for the report of levels.
    struct StemLevels {
        std::vector<std::vector<double>> power;  // [instrument][section]
        std::vector<int64_t> frames;             // [section]
    };

    Renderer() = delete;
    // Interleaved stereo of frames [from, to); throws std::runtime_error when a sound font
    // instrument cannot be set up.
    static std::vector<float> render(const Composition& composition, const Arrangement& arrangement,
                                     const Options& options, StemLevels* levels);
};
