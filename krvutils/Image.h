#pragma once
#include <memory>
#include <string>

// A decoded picture with its own copy of the pixels, rows bottom-up (the last row of the picture
// first), as GL expects them. Every picture comes out as 8-bit RGB (24 bpp) or RGBA (32 bpp):
// paletted, grey and 16-bit images are converted, keeping transparency where there is any.
class Image {
public:
    explicit Image(const char* path);  // decode a file; exists() tells whether it worked
    explicit Image(const std::string& path) : Image(path.c_str()) {}
    Image();  // empty, to be filled by putData
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes an encoded image (PNG, JPEG, TGA ... detected from the bytes) held in memory.
    // Returns whether it worked; the file name becomes empty.
    bool putData(const unsigned char* bytes, unsigned int size);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBpp() const { return bpp; }
    int getPixelSize() const { return pixelSize; }
    unsigned char* getData() const { return data.get(); }
    unsigned int getDataSize() const;  // width * height * pixel size
    bool exists() const { return present; }
    void exists(bool e) { present = e; }
    std::string getFileName() const { return fileName; }
    void setFileName(std::string name) { fileName = std::move(name); }

private:
    // Runs load on a fresh decoder image bound as current, converts and copies the pixels, and
    // releases the decoder's image again.
    template <typename Load>
    bool decode(Load load);
    bool copyPixels();

    unsigned int imageId = 0;
    int width = 0;
    int height = 0;
    int bpp = 0;
    int pixelSize = 0;
    std::unique_ptr<unsigned char[]> data;
    bool present = false;
    std::string fileName;
};
