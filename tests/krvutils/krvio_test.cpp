/*
 * Tests KRVIO's resource loading against a fixture that packs a small resource tree into
 * resources.7z and then changes one loose file, so the text read shows whether the archive or the
 * folder served it. KRVIO::init picks the source for all later loads, and an explicit mode on a
 * load call overrides it. The arc_ functions decode images straight from the archive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "krvutils/Binary.h"
#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "krvutils/KRVArchive.h"
#include "krvutils/KRVIO.h"
#include "packman/SevenZipPacker.h"
#include "support/ResourceDirTest.h"

namespace {

// A resource tree and, packed from it, resources.7z; the loose tree then gets different contents
// so that each test sees which source was read.
class KRVIOTest : public ResourceDirTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ResourceDirTest::SetUp());
        // Two bytes, 0 and 255, let loadBinary's size and byte values be checked.
        dir.write(KRVIO::MiscPath + "data.bin", std::string("\x00\xFF", 2));
        dir.write(KRVIO::ShaderPath + "a.vert", "packed\r\nshader");
        std::string png = dir.path() + "/" + KRVIO::TexturePath + "red.png";
        // An empty entry in the texture folder, used to show that a non-picture fails to decode.
        dir.write(KRVIO::TexturePath + "x", "");
        ASSERT_EQ(std::system(("convert -size 3x2 xc:red PNG24:'" + png + "'").c_str()), 0);
        ASSERT_FALSE(pack7z(dir, "resources", "resources.7z", "-ms=off -mx=9").empty());
        // Rewritten after packing, so only the loose copy reads loose while the packed copy keeps
        // its CRLF text.
        dir.write(KRVIO::ShaderPath + "a.vert", "loose");
    }
};

TEST_F(KRVIOTest, ArchiveModeReadsPackedFiles) {
    testing::internal::CaptureStdout();
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);
    // A successful archive open prints nothing; a failed one prints one line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(KRVIO::ResourceType, KRVIO::KRV_RESOURCES_7Z);
    EXPECT_FALSE(KRVIO::debug);

    std::unique_ptr<File> text(KRVIO::loadTextFile(KRVIO::ShaderPath + "a.vert"));
    ASSERT_TRUE(text->exists());
    // The CRLF stored in the archive is split like any other line ending.
    EXPECT_EQ(text->getAsLines(), (std::vector<std::string>{"packed", "shader"}));
    EXPECT_EQ(text->getFilename(), KRVIO::ShaderPath + "a.vert");

    std::unique_ptr<File> missing(KRVIO::loadFile(KRVIO::ShaderPath + "b.vert"));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->exists());
    // loadFile returns an object that reports not existing, whereas loadBinary returns null for a
    // missing entry.
    EXPECT_EQ(KRVIO::loadBinary(KRVIO::MiscPath + "none.bin"), nullptr);

    std::unique_ptr<Binary> binary(KRVIO::loadBinary(KRVIO::MiscPath + "data.bin"));
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->size(), 2);
    EXPECT_EQ(binary->getData(1), 255);

    // The explicit mode overrides the chosen one; unknown modes give nothing.
    std::unique_ptr<File> loose(KRVIO::loadFile(KRVIO::ShaderPath + "a.vert", KRVIO::KRV_RESOURCES_FLAT));
    EXPECT_EQ(loose->getAsString(), "loose");
    // Mode values other than the two named ones make every load function return null.
    EXPECT_EQ(KRVIO::loadFile("x", 2), nullptr);
    EXPECT_EQ(KRVIO::loadTextFile("x", -1), nullptr);
    EXPECT_EQ(KRVIO::loadBinary(KRVIO::MiscPath + "data.bin", 5), nullptr);
}

TEST_F(KRVIOTest, ArchiveImagesDecode) {
    // Works on the archive directly, without KRVIO::init.
    ASSERT_TRUE(arc_load("resources.7z"));
    Image image;
    image.setFileName(KRVIO::TexturePath + "red.png");
    ASSERT_TRUE(arc_getImage(&image));
    EXPECT_TRUE(image.exists());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getBpp(), 24);

    Image absent;
    absent.setFileName(KRVIO::TexturePath + "blue.png");
    EXPECT_FALSE(arc_getImage(&absent));
    EXPECT_FALSE(absent.exists());

    Image empty;  // an entry that is there but is no picture
    empty.setFileName(KRVIO::TexturePath + "x");
    EXPECT_FALSE(arc_getImage(&empty));
    EXPECT_FALSE(empty.exists());
    arc_close();
}

TEST_F(KRVIOTest, FlatModeReadsLooseFiles) {
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    std::unique_ptr<File> file(KRVIO::loadFile(KRVIO::ShaderPath + "a.vert"));
    ASSERT_TRUE(file->exists());
    EXPECT_EQ(file->getAsString(), "loose");
    std::unique_ptr<File> missing(KRVIO::loadFile(KRVIO::ShaderPath + "b.vert"));
    EXPECT_FALSE(missing->exists());
    EXPECT_EQ(KRVIO::loadBinary(KRVIO::MiscPath + "none.bin"), nullptr);
}

TEST_F(KRVIOTest, MissingOrDamagedArchiveIsNamedOnceThenFilesAreMissing) {
    const std::string line =
        "Cannot open the resource archive resources.7z (missing or damaged): no resource file will be found\n";
    // Removes the archive packed in SetUp; the second pass puts a fake in its place.
    ASSERT_EQ(std::remove("resources.7z"), 0);
    for (bool damaged : {false, true}) {
        if (damaged)
            dir.write("resources.7z", "7z but not really");
        testing::internal::CaptureStdout();
        KRVIO::init(KRVIO::KRV_RESOURCES_7Z);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << "damaged " << damaged;
        std::unique_ptr<File> file(KRVIO::loadFile(KRVIO::ShaderPath + "a.vert"));
        EXPECT_FALSE(file->exists()) << "no fallback to loose files";
        EXPECT_EQ(KRVIO::loadBinary(KRVIO::MiscPath + "data.bin"), nullptr);
    }
}

TEST_F(KRVIOTest, DebugLinesNameTheFile) {
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    // With debug on, each load prints one line naming its kind and the path, even for names that
    // do not exist.
    KRVIO::debug = true;
    testing::internal::CaptureStdout();
    delete KRVIO::loadFile("f");
    delete KRVIO::loadTextFile("t");
    delete KRVIO::loadBinary("b");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading file : f\nLoading text file : t\nLoading binary file : b\n");
    KRVIO::debug = false;
}

}  // namespace
