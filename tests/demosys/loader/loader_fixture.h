#pragma once
// What the loader, progress bar and loader benchmark tests share: uncompressed PNG images written
// without an image library, and a reset of the registry state that a load fills.
#include <cstdint>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/timing/KRVTime.h"

namespace loaderfixture {

inline void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

inline std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void chunk(std::string& png, const char* type, const std::string& data) {
    putBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png += type;
    png += data;
    putBigEndian(png, crc32(png, start));
}

// An 8-bit RGB (3 channels) or RGBA (4) PNG, top row first; `pixels` holds w*h*channels bytes.
// Deflate runs in stored blocks: large files, but exact and dependency-free.
inline std::string png(int w, int h, int channels, const std::vector<unsigned char>& pixels) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::size_t>(y) * w * channels,
                   static_cast<std::size_t>(w) * channels);
    }
    std::string z = "\x78\x01";
    for (std::size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        const std::size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z += static_cast<char>(pos + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z.append(raw, pos, n);
        if (raw.empty())
            break;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);

    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(w));
    putBigEndian(header, static_cast<std::uint32_t>(h));
    header += '\x08';
    header += static_cast<char>(channels == 4 ? 6 : 2);
    header += std::string(3, '\0');

    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// A w x h picture of one colour.
inline std::string solidPng(int w, int h, std::vector<unsigned char> colour) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return png(w, h, static_cast<int>(colour.size()), pixels);
}

// Empties what a definition and a load leave in the registry (the pools are the loader's).
inline void resetRegistry() {
    KRVDemosys::TextureList.clear();
    KRVDemosys::SceneList.clear();
    KRVDemosys::AnimationList.clear();
    KRVDemosys::BinaryList.clear();
    KRVDemosys::ShaderList.clear();
    KRVDemosys::VideoList.clear();
    KRVDemosys::miscResources.clear();
    KRVDemosys::MusicFile.clear();
    KRVDemosys::DemoStartTime = KRVTime(0, 0, 0);
    KRVDemosys::DemoEndTime = KRVTime(99, 0, 0);
}

}  // namespace loaderfixture
