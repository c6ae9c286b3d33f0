#pragma once
// Test fixture: sine tones written as a WAV and encoded to MP3 with the lame command.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

struct Tone {
    double seconds = 2.0;
    double leftHz = 1000.0;
    double rightHz = 1000.0;
    double leftAmplitude = 0.5;  // of full scale
    double rightAmplitude = 0.5;
    int channels = 2;
    int rate = 44100;
};

inline void putLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline std::string toneWav(const Tone& t) {
    const uint32_t frames = static_cast<uint32_t>(t.seconds * t.rate);
    const uint32_t dataBytes = frames * t.channels * 2;
    std::string w = "RIFF";
    putLE(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    putLE(w, 16, 4);
    putLE(w, 1, 2);
    putLE(w, t.channels, 2);
    putLE(w, t.rate, 4);
    putLE(w, t.rate * t.channels * 2, 4);
    putLE(w, t.channels * 2, 2);
    putLE(w, 16, 2);
    w += "data";
    putLE(w, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < t.channels; ++c) {
            const double hz = c == 0 ? t.leftHz : t.rightHz;
            const double v = (c == 0 ? t.leftAmplitude : t.rightAmplitude) * std::sin(2 * M_PI * hz * i / t.rate);
            putLE(w, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
        }
    }
    return w;
}

// Writes dir/name as an MP3 of the tone; returns its path, or "" when lame failed.
inline std::string toneMp3(const TempDir& dir, const std::string& name, const Tone& t) {
    const std::string wav = dir.write(name + ".wav", toneWav(t));
    const std::string mp3 = dir.path() + "/" + name;
    const std::string cmd = "lame --quiet --cbr -b 192 '" + wav + "' '" + mp3 + "'";
    return std::system(cmd.c_str()) == 0 ? mp3 : "";
}
