#include "krvutils/Image.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "krvutils/File.h"

namespace {
// The decoder sizes its buffers from the dimensions in a file's header, so a damaged header can
// ask for gigabytes. Its allocations go through these, which refuse any block over the limit
// (pictures up to about 11000 x 11000 RGBA pass): the load then fails like any damaged image.
constexpr std::size_t kMaxDecoderBlock = std::size_t(512) << 20;

void* ILAPIENTRY cappedAlloc(const ILsizei size) {
    return size <= kMaxDecoderBlock ? std::malloc(size) : nullptr;
}

void ILAPIENTRY cappedFree(const void* CONST_RESTRICT block) { std::free(const_cast<void*>(block)); }

void initDecoder() {
    static bool initialised = false;
    if (!initialised) {
        ilSetMemory(cappedAlloc, cappedFree);
        ilInit();
        initialised = true;
    }
}

// Whether the bound image carries transparency that an RGB conversion would lose.
bool hasAlpha() {
    switch (ilGetInteger(IL_IMAGE_FORMAT)) {
    case IL_RGBA:
    case IL_BGRA:
    case IL_LUMINANCE_ALPHA:
    case IL_ALPHA:
        return true;
    case IL_COLOUR_INDEX: {
        ILint palette = ilGetInteger(IL_PALETTE_TYPE);
        return palette == IL_PAL_RGBA32 || palette == IL_PAL_BGRA32;
    }
    default:
        return false;
    }
}
std::uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// Some of the decoder's readers trust the data's own structure: PNG loops for good on a chunk
// that runs past the end of the data, ICNS on a chunk shorter than its own header, and BMP reads
// past the data when the pixel offset or the uncompressed rows do not fit. Those are checked
// first: every chunk must fit (PNG up to its closing IEND chunk), and a BMP's pixels must lie
// inside the data. Other formats pass unchecked.
bool intactContainer(const unsigned char* bytes, std::size_t size) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(bytes, png, 8) == 0) {
        for (std::size_t at = 8; size - at >= 12;) {
            const std::uint32_t length = bigEndian32(bytes + at);
            if (length > size - at - 12)
                return false;
            if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
                return true;
            at += 12 + static_cast<std::size_t>(length);
        }
        return false;
    }
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (size < 34)
            return false;
        const std::uint32_t offset = littleEndian32(bytes + 10);
        const std::uint32_t header = littleEndian32(bytes + 14);
        if (offset > size || header < 12)
            return false;
        const std::uint32_t compression = littleEndian32(bytes + 30);
        if (header >= 40 && compression == 0) {  // uncompressed rows
            const std::int64_t width = static_cast<std::int32_t>(littleEndian32(bytes + 18));
            const std::int64_t height = static_cast<std::int32_t>(littleEndian32(bytes + 22));
            const std::uint64_t bits = static_cast<std::uint64_t>(bytes[28]) | static_cast<std::uint64_t>(bytes[29]) << 8;
            const std::uint64_t stride = (static_cast<std::uint64_t>(width < 0 ? -width : width) * bits + 31) / 32 * 4;
            const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
            if (rows != 0 && stride > (size - offset) / rows)
                return false;
        }
        return true;
    }
    if (size >= 8 && std::memcmp(bytes, "icns", 4) == 0) {
        std::size_t at = 8;
        while (size - at >= 8) {
            const std::uint32_t length = bigEndian32(bytes + at + 4);  // its own 8 bytes included
            if (length < 8 || length > size - at)
                return false;
            at += length;
        }
        return at == size;  // bytes too few for another chunk header loop the reader too
    }
    return true;
}
}  // namespace

Image::Image() { initDecoder(); }

Image::Image(const char* path) {
    initDecoder();
    if (!path)
        return;
    const File file(path, 0);
    if (file.exists() && intactContainer(file.bytes().data(), file.getFileSize()) &&
        decode([path] { return ilLoadImage(path) == IL_TRUE; }))
        fileName = path;
}

Image::~Image() {
    if (imageId)
        ilDeleteImages(1, &imageId);
}

bool Image::putData(const unsigned char* bytes, unsigned int size) {
    fileName.clear();
    if (!bytes || size == 0 || !intactContainer(bytes, size)) {
        present = false;
        return false;
    }
    return decode([bytes, size] { return ilLoadL(IL_TYPE_UNKNOWN, bytes, size) == IL_TRUE; });
}

template <typename Load>
bool Image::decode(Load load) {
    data.reset();
    width = height = bpp = pixelSize = 0;
    if (!imageId)
        ilGenImages(1, &imageId);
    ilBindImage(imageId);
    present = load() && copyPixels();
    if (!present) {
        data.reset();
        width = height = bpp = pixelSize = 0;
    }
    // The pixels are copied: the decoder's copy is not needed any more.
    ilDeleteImages(1, &imageId);
    imageId = 0;
    while (ilGetError() != IL_NO_ERROR) {
    }
    return present;
}

bool Image::copyPixels() {
    const bool rgba = hasAlpha();
    const ILenum format = rgba ? IL_RGBA : IL_RGB;
    if ((ilGetInteger(IL_IMAGE_FORMAT) != static_cast<ILint>(format) ||
         ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE) &&
        ilConvertImage(format, IL_UNSIGNED_BYTE) != IL_TRUE)
        return false;
    width = ilGetInteger(IL_IMAGE_WIDTH);
    height = ilGetInteger(IL_IMAGE_HEIGHT);
    bpp = ilGetInteger(IL_IMAGE_BITS_PER_PIXEL);
    pixelSize = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const ILubyte* source = ilGetData();
    // The decoder keeps some 16-bit pictures (TGA) as "RGB" with two bytes a pixel: no 8-bit
    // pixels to hand out, so they count as undecodable.
    if (width <= 0 || height <= 0 || pixelSize != (rgba ? 4 : 3) || bpp != 8 * pixelSize || !source)
        return false;
    const std::size_t stride = static_cast<std::size_t>(width) * pixelSize;
    const std::size_t total = stride * height;
    // The decoder's own size arithmetic wraps at 32 bits: dimensions whose pixels would not fit
    // in the buffer it made, or in the decoder's limit, are a damaged header.
    if (total > kMaxDecoderBlock || total != static_cast<std::size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA)) ||
        ilGetInteger(IL_IMAGE_DEPTH) != 1)
        return false;
    data.reset(new unsigned char[total]);
    for (int r = 0; r < height; ++r)
        std::memcpy(&data[r * stride], source + total - (r + 1) * stride, stride);
    return true;
}

unsigned int Image::getDataSize() const {
    return static_cast<unsigned int>(width) * static_cast<unsigned int>(height) * static_cast<unsigned int>(pixelSize);
}
