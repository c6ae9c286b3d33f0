#pragma once
// Test and benchmark fixture: 16-bit PCM WAV files made from a sample function, encoded to MP3
// with the lame command.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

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

// sample(channel, frame) in -1 .. 1.
inline std::string wavBytes(int rate, int channels, uint32_t frames, const std::function<double(int, uint32_t)>& sample) {
    const uint32_t dataBytes = frames * channels * 2;
    std::string w = "RIFF";
    putLE(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    putLE(w, 16, 4);
    putLE(w, 1, 2);
    putLE(w, channels, 2);
    putLE(w, rate, 4);
    putLE(w, rate * channels * 2, 4);
    putLE(w, channels * 2, 2);
    putLE(w, 16, 2);
    w += "data";
    putLE(w, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            putLE(w, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample(c, i) * 32767))), 2);
    return w;
}

inline std::string toneWav(const Tone& t) {
    return wavBytes(t.rate, t.channels, static_cast<uint32_t>(t.seconds * t.rate), [&t](int c, uint32_t i) {
        const double hz = c == 0 ? t.leftHz : t.rightHz;
        return (c == 0 ? t.leftAmplitude : t.rightAmplitude) * std::sin(2 * M_PI * hz * i / t.rate);
    });
}

// Writes the WAV bytes as dir/name.wav and encodes them to dir/name; returns the MP3's path, or
// "" when lame failed.
inline std::string encodeMp3(const std::string& dir, const std::string& name, const std::string& wav) {
    const std::string wavPath = dir + "/" + name + ".wav";
    std::ofstream(wavPath, std::ios::binary) << wav;
    const std::string mp3 = dir + "/" + name;
    const std::string cmd = "lame --quiet --cbr -b 192 '" + wavPath + "' '" + mp3 + "'";
    return std::system(cmd.c_str()) == 0 ? mp3 : "";
}

inline std::string toneMp3(const std::string& dir, const std::string& name, const Tone& t) {
    return encodeMp3(dir, name, toneWav(t));
}
