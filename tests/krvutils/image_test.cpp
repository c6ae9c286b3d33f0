/*
 * Builds small PNGs with the ImageMagick convert tool and checks that Image decodes them into
 * 8-bit RGB or RGBA stored bottom row first. The input can come from a path or from a byte buffer
 * given to putData. It also checks that missing, fake, truncated or malformed input leaves the
 * object empty, and that a later putData on the same object still succeeds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "krvutils/Image.h"
#include "support/TempDir.h"

namespace {

// A 2x3 PNG made with ImageMagick: top row `top`, then green, then a bottom row `bottom`.
// `format` is ImageMagick's PNG flavour (PNG8, PNG24 ...); `options` go before the output.
std::string makePicture(const TempDir& dir, const std::string& name, const std::string& top,
                        const std::string& bottom, const std::string& format, const std::string& options = "") {
    // -append stacks the three 2x1 strips top to bottom into a 2x3 picture; a failing command
    // returns an empty path, which each caller asserts against.
    std::string path = dir.path() + "/" + name;
    std::string command = "convert -size 2x1 '" + top + "' xc:lime '" + bottom + "' -append " + options + " " +
                          format + ":'" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

std::vector<int> pixel(const Image& image, int row) {
    // Points at the first pixel of the given stored row: rows are width times pixel size bytes
    // apart, so in a 2-wide RGBA picture row 2 starts at byte 16.
    const unsigned char* p = image.getData() + row * image.getWidth() * image.getPixelSize();
    return std::vector<int>(p, p + image.getPixelSize());
}

void expectNear(const std::vector<int>& got, const std::vector<int>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    // A tolerance of one covers rounding, such as alpha 0.5 becoming 128 or 16-bit samples
    // narrowed to 8 bits.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1) << what << " component " << i;
}

// Every picture comes out as 8-bit RGB or RGBA with its rows bottom-up, from a file and from
// memory alike; transparency survives, from a palette too.
TEST(Image, DecodesToBottomUpRgbOrRgba) {
    struct Case {
        const char* what;
        std::string top, bottom, format, options;
        int bpp;
        std::vector<int> topPixel, bottomPixel;
    } cases[] = {
        {"rgb", "xc:red", "xc:blue", "PNG24", "", 24, {255, 0, 0}, {0, 0, 255}},
        {"rgba", "xc:rgba(255,0,0,0.5)", "xc:blue", "PNG32", "", 32, {255, 0, 0, 128}, {0, 0, 255, 255}},
        {"paletted", "xc:red", "xc:blue", "PNG8", "", 24, {255, 0, 0}, {0, 0, 255}},
        {"paletted, transparent", "xc:none", "xc:blue", "PNG8", "", 32, {0, 0, 0, 0}, {0, 0, 255, 255}},
        {"grey", "xc:black", "xc:white", "PNG", "-type Grayscale -define png:color-type=0", 24, {0, 0, 0}, {255, 255, 255}},
        {"16-bit rgb", "xc:red", "xc:blue", "PNG48", "", 24, {255, 0, 0}, {0, 0, 255}},
        {"16-bit rgba", "xc:rgba(255,0,0,0.5)", "xc:blue", "PNG64", "", 32, {255, 0, 0, 128}, {0, 0, 255, 255}},
    };
    TempDir dir;
    // Each case overwrites p.png. A palette with transparency decodes to 32 bits, grey decodes to
    // 24-bit RGB, and 16-bit pictures come out as 8-bit samples. The data size is 6 pixels times
    // bytes per pixel, for example 6*4 = 24.
    for (const Case& c : cases) {
        std::string path = makePicture(dir, "p.png", c.top, c.bottom, c.format, c.options);
        ASSERT_FALSE(path.empty()) << c.what;

        Image fromFile(path.c_str());
        std::string bytes = readWholeFile(path);
        Image fromMemory;
        ASSERT_TRUE(fromMemory.putData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned int>(bytes.size())))
            << c.what;
        for (const Image* image : {&fromFile, &fromMemory}) {
            ASSERT_TRUE(image->exists()) << c.what;
            EXPECT_EQ(image->getWidth(), 2) << c.what;
            EXPECT_EQ(image->getHeight(), 3) << c.what;
            EXPECT_EQ(image->getBpp(), c.bpp) << c.what;
            EXPECT_EQ(image->getPixelSize(), c.bpp / 8) << c.what;
            EXPECT_EQ(image->getDataSize(), 6u * c.bpp / 8) << c.what;
            // Stored row 0 is the picture's bottom row and stored row 2 its top, which is why the
            // bottom colour is expected first.
            expectNear(pixel(*image, 0), c.bottomPixel, std::string(c.what) + ", first stored row");
            expectNear(pixel(*image, 2), c.topPixel, std::string(c.what) + ", last stored row");
        }
        EXPECT_EQ(fromFile.getFileName(), path);
        // Decoding from memory leaves no file name.
        EXPECT_EQ(fromMemory.getFileName(), "");
    }
}

TEST(Image, UndecodableInputLeavesNoPicture) {
    TempDir dir;
    Image missing((dir.path() + "/none.png").c_str());
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getData(), nullptr);

    Image notAPicture(dir.write("fake.png", "\x89PNG but not really").c_str());
    EXPECT_FALSE(notAPicture.exists());

    std::string png = readWholeFile(makePicture(dir, "ok.png", "xc:red", "xc:blue", "PNG24"));
    ASSERT_FALSE(png.empty());
    Image image;
    // A null buffer fails, and so do the first 40 bytes of a valid PNG.
    EXPECT_FALSE(image.putData(nullptr, 0));
    EXPECT_FALSE(image.putData(reinterpret_cast<const unsigned char*>(png.data()), 40)) << "truncated";
    EXPECT_FALSE(image.exists());
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getData(), nullptr);
    // The same object decodes again after a failure.
    EXPECT_TRUE(image.putData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<unsigned int>(png.size())));
    EXPECT_EQ(image.getBpp(), 24);
}

// The decoder's PNG reader used to loop for good on a chunk that runs past the end of the data.
TEST(Image, PngWithAChunkPastTheEndIsRefused) {
    TempDir dir;
    const std::string png = readWholeFile(makePicture(dir, "ok.png", "xc:red", "xc:blue", "PNG24"));
    ASSERT_GT(png.size(), 33u);
    // Keeps the 8-byte PNG signature and the 25-byte header chunk, then appends a tEXt chunk whose
    // declared length is larger than the two data bytes that follow, so both loaders must refuse
    // it.
    const std::string cut = png.substr(0, 33) + std::string("\0\0\0\x3ftEXtAB", 10);
    Image fromMemory;
    EXPECT_FALSE(fromMemory.putData(reinterpret_cast<const unsigned char*>(cut.data()), static_cast<unsigned int>(cut.size())));
    Image fromFile(dir.write("cut.png", cut));
    EXPECT_FALSE(fromFile.exists());
}

}  // namespace
