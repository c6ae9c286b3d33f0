// The pictures tool: every picture the production loads, in the size and channels its use needs,
// drawn the same way from the same source, and a bad source refused with its line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "krvutils/Image.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kTool = KRV_BINARY_DIR "/tools/pictures/pictures";
const std::string kSource = KRV_SOURCE_DIR "/production/content/pictures/pictures.txt";

// Runs the tool; returns its exit status, with what it printed on standard error in `errors`.
int runTool(const std::string& args, std::string* errors = nullptr) {
    TempDir log;
    const std::string errFile = log.path() + "/stderr";
    const int status = std::system((kTool + " " + args + " >/dev/null 2>" + errFile).c_str());
    if (errors) *errors = readWholeFile(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Expected {
    const char* name;
    int width, height, bpp;
};

// Title, logo and credits are RGB: the title effect draws them with GL_REPLACE, which lets the
// colour's alpha (the fade and blend weights) through only for textures without their own.
// Overlays, the reveal picture, the sprite and the dot are blended by their alpha. Textures that
// tile or get mipmaps are powers of two; the distortion texture is one row.
const Expected kPictures[] = {
    {"BrimlockFrame1.png", 1024, 576, 24}, {"BrimlockFrame2.png", 1024, 576, 24},
    {"BrimlockFrame3.png", 1024, 576, 24}, {"BrimlockFrame4.png", 1024, 576, 24},
    {"BrimlockFrame5.png", 1024, 576, 24}, {"KorvaneLogo.png", 1024, 576, 24},
    {"Credit1.png", 1024, 576, 24},        {"Credit2.png", 1024, 576, 24},
    {"Credit3.png", 1024, 576, 24},        {"Credit4.png", 1024, 576, 24},
    {"Credit5.png", 1024, 576, 24},        {"Greet1.png", 512, 512, 24},
    {"Greet2.png", 512, 512, 24},          {"Greet3.png", 512, 512, 24},
    {"Greet4.png", 512, 512, 24},          {"Greet5.png", 512, 512, 24},
    {"Greet6.png", 512, 512, 24},          {"OverlayWide.png", 1280, 720, 32},
    {"OverlayTall.png", 1280, 720, 32},    {"OverlayWhiteLeftBorder.png", 1280, 720, 32},
    {"OverlayRedSideBorders.png", 1280, 720, 32}, {"OverlayWhiteBottomBorder.png", 1280, 720, 32},
    {"Noise.png", 256, 256, 24},           {"DistortNoise.png", 256, 1, 24},
    {"SmoothNoise.png", 256, 256, 24},     {"LightSprite.png", 128, 128, 32},
    {"dot.png", 64, 64, 32},               {"Concrete2048NormalMap.png", 1024, 1024, 24},
    {"asphaltNormalMap.png", 512, 512, 24}, {"FloorTileNormals.png", 512, 512, 24},
    {"WarpspeedTexture.png", 512, 512, 24}, {"WarpspeedTexture2.png", 512, 512, 24},
    {"Loader1.png", 1024, 576, 24},        {"Loader2.png", 1024, 576, 32},
    {"SpeakerFace.png", 512, 512, 24},     {"HallConcrete.png", 1024, 1024, 24},
    {"HallAsphalt.png", 512, 512, 24},
};

}  // namespace

TEST(Pictures, WritesEveryPictureInTheSizeAndChannelsItsUseNeeds) {
    TempDir out;
    std::string errors;
    ASSERT_EQ(0, runTool(kSource + " " + out.path(), &errors)) << errors;

    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) files += entry.is_regular_file();
    EXPECT_EQ(std::size(kPictures), files) << "no stray or temporary files";

    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.name);
        Image image(out.path() + "/" + e.name);
        ASSERT_TRUE(image.exists());
        EXPECT_EQ(e.width, image.getWidth());
        EXPECT_EQ(e.height, image.getHeight());
        EXPECT_EQ(e.bpp, image.getBpp());
    }

    // Overlays leave most of the frame alone: their alpha is 0 in the middle of the screen.
    Image wide(out.path() + "/OverlayWhiteLeftBorder.png");
    const unsigned char* middle = wide.getData() + (360 * 1280 + 640) * 4;
    EXPECT_EQ(0, middle[3]);

    for (const char* name : {"Concrete2048NormalMap.png", "asphaltNormalMap.png", "FloorTileNormals.png"}) {
        SCOPED_TRACE(name);
        Image map(out.path() + "/" + name);
        ASSERT_TRUE(map.exists());
        const unsigned char* p = map.getData();
        float worst = 0.0f, tilted = 0.0f;
        for (unsigned i = 0; i < map.getDataSize(); i += 3) {
            const float x = p[i] / 127.5f - 1.0f, y = p[i + 1] / 127.5f - 1.0f, z = p[i + 2] / 127.5f - 1.0f;
            worst = std::max(worst, std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0f));
            tilted = std::max(tilted, std::sqrt(x * x + y * y));
            ASSERT_GT(z, 0.0f) << "every normal points out of the surface";
        }
        EXPECT_LT(worst, 0.012f) << "unit length within 8-bit rounding";
        EXPECT_GT(tilted, 0.3f) << "the height field shows";
    }
}

TEST(Pictures, SameSourceGivesIdenticalBytesAndTheCommittedLauncherLogo) {
    TempDir first, second;
    ASSERT_EQ(0, runTool(kSource + " " + first.path() + " --xpm " + first.path() + "/logo.xpm"));
    ASSERT_EQ(0, runTool(kSource + " " + second.path()));
    for (const Expected& e : kPictures) {
        const std::string a = readWholeFile(first.path() + "/" + e.name);
        EXPECT_FALSE(a.empty()) << e.name;
        EXPECT_TRUE(a == readWholeFile(second.path() + "/" + e.name)) << e.name << " differs between runs";
    }
    EXPECT_TRUE(readWholeFile(first.path() + "/logo.xpm") ==
                readWholeFile(KRV_SOURCE_DIR "/production/BrimlockGUILogo.xpm"))
        << "production/BrimlockGUILogo.xpm is out of date: regenerate it with tools/pictures --xpm";
}

TEST(Pictures, RefusesABadSourceNamingTheFileAndLine) {
    const std::string valid = readWholeFile(kSource);
    ASSERT_FALSE(valid.empty());
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"title X\ngroup Y\nsparkle 3\n", "bad.txt:3: unknown keyword 'sparkle'"},
        {"title\n", "bad.txt:1: 'title' needs a value"},
        {"colour accent red\n", "bad.txt:1: colour 'red' is not #rrggbb"},
        {valid + "credit one more | Korvane\n", "needs 5 'credit' lines, has 6"},
        {"title X\ngroup Y\n", "needs 5 'credit' lines, has 0"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string source = dir.write("bad.txt", c.text);
        std::string errors;
        EXPECT_EQ(1, runTool(source + " " + dir.path() + "/out", &errors)) << c.message;
        EXPECT_NE(std::string::npos, errors.find(c.message)) << errors;
        EXPECT_FALSE(fs::exists(dir.path() + "/out/BrimlockFrame1.png"));
    }

    // A source naming a font that is not there fails with the font's path.
    TempDir dir;
    std::string text = valid;
    text.replace(text.find("DejaVuSans-Bold.ttf"), 19, "NoSuchFont.ttf");
    std::string errors;
    EXPECT_EQ(1, runTool(dir.write("nofont.txt", text) + " " + dir.path() + "/out", &errors));
    EXPECT_NE(std::string::npos, errors.find("NoSuchFont.ttf")) << errors;
}
