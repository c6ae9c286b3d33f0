#pragma once
// Decodes a whole MPEG audio stream (MP3 and its layer 1/2 siblings) held in memory into
// 16-bit stereo at the stream's own rate; mono streams come out with both channels equal. A stream
// whose rate changes midway is refused.
#include <cstddef>
#include <string>

#include "sound/PcmData.h"

class Mp3Decoder {
public:
    Mp3Decoder() = delete;

    // True with `out` filled; false with `error` saying why when no audio could be decoded.
    static bool decode(const unsigned char* data, size_t size, PcmData& out, std::string& error);
};
