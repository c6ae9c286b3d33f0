/*
 * Reads the canvas as 8-bit RGB, folds each channel to 6 bits, numbers the distinct colours in
 * packed-value order with two-character codes, and builds the header, colour table and rows in one
 * string before writing it atomically.
 */
#include "tools/pictures/XpmFile.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "tools/pictures/PngFile.h"

namespace {
// Printable characters that need no escaping inside a C string.
const std::string kSymbols =
    "#$%&'()*+,-./0123456789:;<=>@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~";
}  // namespace

void XpmFile::write(const std::string& path, const Canvas& canvas, const std::string& variable,
                    const std::string& comment) {
    const std::vector<unsigned char> rgb = PngFile::toBytes(canvas, 3, false);
    std::vector<unsigned> pixels(rgb.size() / 3);
    std::map<unsigned, int> palette;  // ordered by colour, so the file is stable
    for (size_t i = 0; i < pixels.size(); ++i) {
        unsigned c = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const unsigned v = rgb[i * 3 + ch] & 0xFCu;
            // Copying the top two bits into the freed low ones keeps the full range: 0xFF masks to
            // 0xFC and returns to 0xFF, while 0x80 becomes 0x82.
            c = (c << 8) | (v | (v >> 6));
        }
        pixels[i] = c;
        palette.emplace(c, 0);
    }
    const size_t n = kSymbols.size();
    if (palette.size() > n * n) throw std::runtime_error("too many colours for '" + path + "'");
    int next = 0;
    // Numbers are given only after every pixel is seen, so they follow colour order rather than
    // first appearance.
    for (auto& entry : palette) entry.second = next++;
    // Index 0 is the first symbol twice, and index n is the second symbol followed by the first.
    auto code = [&](int index) { return std::string{kSymbols[index / n], kSymbols[index % n]}; };

    std::string out = "/* XPM */\n// " + comment + "\nstatic const char* " + variable + "[] = {\n";
    out += "/* columns rows colors chars-per-pixel */\n";
    out += "\"" + std::to_string(canvas.width()) + " " + std::to_string(canvas.height()) + " " +
           std::to_string(palette.size()) + " 2 \",\n";
    char hex[8];
    for (const auto& [colour, index] : palette) {
        std::snprintf(hex, sizeof hex, "#%06X", colour);
        out += "\"" + code(index) + " c " + hex + "\",\n";
    }
    out += "/* pixels */\n";
    for (int y = 0; y < canvas.height(); ++y) {
        out += "\"";
        // Every pixel's colour was inserted above, so this lookup never adds an entry.
        for (int x = 0; x < canvas.width(); ++x) out += code(palette[pixels[static_cast<size_t>(y) * canvas.width() + x]]);
        // The last row gets no trailing comma.
        out += y + 1 < canvas.height() ? "\",\n" : "\"\n";
    }
    out += "};\n";
    writeFileAtomically(path, out);
}
