/*
 * Converts a Canvas's float colour and alpha into 8-bit rows and encodes them as PNG with libpng,
 * collecting the encoded bytes in memory before anything is written to disk. toBytes builds the
 * pixel buffer. write feeds that buffer row by row to a libpng writer whose output callback
 * appends to a std::string. writeFileAtomically then puts the string on disk through a temporary
 * file that is renamed over the target. An encoding failure throws before the destination is
 * touched.
 */
#include "tools/pictures/PngFile.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tools/pictures/Rng.h"

namespace {

// Scales 0..1 to 0..255, adds the dither offset before rounding, and clamps in long so
// out-of-range values saturate rather than wrap. For example, v = 0.5 with dither 0.3 gives
// lround(127.8) = 128.
unsigned char toByte(float v, float dither) {
    return static_cast<unsigned char>(std::clamp(std::lround(v * 255.0f + dither), 0L, 255L));
}

// Output callback for libpng. The io pointer set in write is the string receiving the encoded
// bytes, appended in the order libpng emits them.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

// A single index o walks every pixel in row-major order, so rows come out top-down with `channels`
// bytes each.
std::vector<unsigned char> PngFile::toBytes(const Canvas& canvas, int channels, bool dither) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * channels);
    size_t o = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour c = canvas.colour(x, y);
            const float a = std::clamp(canvas.alpha(x, y), 0.0f, 1.0f);
            // Dividing by alpha treats the canvas colour as premultiplied and makes it straight. A
            // pixel with zero alpha gets Colour() instead of a division by zero. With 3 channels
            // the premultiplied colour is written unchanged, which is the same as compositing on
            // black.
            if (channels == 4) c = a > 0.0f ? c * (1.0f / a) : Colour();
            const float values[4] = {c.r, c.g, c.b, a};
            for (int ch = 0; ch < channels; ++ch) {
                // The hash in [0,1) is shifted to [-0.5,0.5) and scaled by 0.98, so it stays under
                // half a step and an exact 0 rounds to lround(±0.49) = 0. The pattern depends only
                // on position and channel, so repeated runs give identical bytes.
                const float d = dither ? (Rng::hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 31u + ch) - 0.5f) * 0.98f
                                       : 0.0f;
                // Alpha, channel 3, is never dithered.
                out[o++] = toByte(values[ch], ch == 3 ? 0.0f : d);
            }
        }
    return out;
}

void PngFile::write(const std::string& path, const Canvas& canvas, int channels, bool dither) {
    const std::vector<unsigned char> pixels = toBytes(canvas, channels, dither);
    std::string encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("cannot start a PNG encoder for '" + path + "'");
    // libpng reports encoding errors by jumping back to this setjmp. That branch frees both
    // structs and turns the error into an exception naming the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode '" + path + "' as PNG");
    }
    // Output goes to the in-memory string instead of a FILE*, and no flush callback is installed.
    png_set_write_fn(png, &encoded, appendToString, nullptr);
    png_set_compression_level(png, 6);
    // 8 bits per sample, with the colour type chosen from `channels` so it matches the layout
    // toBytes produced.
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row length in bytes, the same as in toBytes; a width of 512 with 3 channels gives 1536.
    const size_t stride = static_cast<size_t>(canvas.width()) * channels;
    for (int y = 0; y < canvas.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + stride * y));
    // Writes the closing chunks; passing no info struct adds nothing after the image data.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Only reached after encoding has fully succeeded.
    writeFileAtomically(path, encoded);
}

// mkstemp replaces the XXXXXX with a unique suffix and creates the file beside the target, so the
// final rename stays within one directory and replaces the target in one step.
void writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file beside '" + path + "'");
    bool ok = true;
    // Loops because write may accept fewer bytes than asked. A return of 0 or -1 stops the loop
    // and marks failure.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // mkstemp creates the file with mode 0600, so it is widened to 0644. Each call runs before `&&
    // ok`, so the descriptor is closed even after an earlier failure.
    ok = (::fchmod(fd, 0644) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    // When ok is false, short-circuiting skips the rename. On any failure the temporary file is
    // removed and the target is left as it was.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write '" + path + "'");
    }
}
