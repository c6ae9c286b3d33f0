/*
 * Exercises File as an in-memory buffer and as a disk file picked by mode number. Reads advance a
 * read offset and decode little-endian values; a read past the end returns zero or empty text and
 * sets an error flag that stays set until clearReadError. put appends to the buffer, and write()
 * sends the buffer to the stream the mode opened.
 */
#include <gtest/gtest.h>

#include <memory>

#include "krvutils/File.h"
#include "support/TempDir.h"

namespace {

// The one-argument constructor opens no disk stream, so put only fills the buffer that the reads
// then decode.
std::unique_ptr<File> memoryFile(const std::string& bytes) {
    auto f = std::make_unique<File>("mem");
    f->put(bytes);
    return f;
}

TEST(FileRead, LittleEndianValues) {
    File f("mem");
    f.put(std::string("\x01\x00\x00\x80" "\x00\x00\x80\x3F" "\xFE" "\xFF\xFF\xFF\xFF", 13));
    // Bytes 01 00 00 80 read little-endian are 0x80000001, a signed -2147483647; the next four are
    // 0x3F800000, the float 1.0; and 0xFE read as a signed char is -2.
    EXPECT_EQ(f.readInt(), -2147483647);
    EXPECT_EQ(f.readFloat(), 1.0f);
    EXPECT_EQ(f.readChar(), -2);
    EXPECT_EQ(f.readInt(), -1);
    EXPECT_EQ(f.getReadOffset(), 13u);
    EXPECT_FALSE(f.hasReadError());
}

TEST(FileRead, Strings) {
    struct Case {
        std::string bytes;
        std::string expected;
        unsigned int offsetAfter;
        bool error;
    } cases[] = {
        {std::string("\0", 1), "Object", 1, false},             // unnamed node
        {std::string("ab\0z", 4), "ab", 3, false},
        {std::string("\0\0", 2), "Object", 1, false},
        {"abc", "abc", 3, true},                                  // no terminator before the end
        {"", "", 0, true},
    };
    for (const Case& c : cases) {
        auto f = memoryFile(c.bytes);
        // readString consumes one terminating NUL, so a NUL after ab leaves the offset at 3. An
        // empty name reads as Object, and text that ends before any NUL is returned with the flag
        // set.
        EXPECT_EQ(f->readString(), c.expected) << c.bytes.size();
        EXPECT_EQ(f->getReadOffset(), c.offsetAfter) << c.expected;
        EXPECT_EQ(f->hasReadError(), c.error) << c.expected;
    }
    File f("mem");
    f.put(std::string("abcdef"));
    EXPECT_EQ(f.readString(2), "ab");
    EXPECT_EQ(f.readString(0), "");
    EXPECT_FALSE(f.hasReadError());
    EXPECT_EQ(f.readString(10), "cdef") << "a short read gives what is there";
    EXPECT_TRUE(f.hasReadError());
    // A short fixed-length read still moves the offset to the end, here 6, unlike the failed
    // readInt that left it in place.
    EXPECT_EQ(f.getReadOffset(), 6u);
}

TEST(FileRead, PastTheEndGivesZerosAndRaisesTheFlag) {
    File f("mem");
    f.put(std::string("\x07\x00\x00", 3));
    EXPECT_EQ(f.readInt(), 0);  // three bytes are not an int
    EXPECT_TRUE(f.hasReadError());
    EXPECT_EQ(f.getReadOffset(), 0u) << "a failed read does not move";
    f.clearReadError();
    EXPECT_EQ(f.readChar(), 7);
    EXPECT_FALSE(f.hasReadError());

    f.setReadOffset(1000);  // far beyond the data: no wrap-around, no access
    EXPECT_EQ(f.readFloat(), 0.0f);
    EXPECT_EQ(f.readChar(), 0);
    EXPECT_EQ(f.readString(), "");
    EXPECT_EQ(f.readString(2), "");
    EXPECT_EQ(f.readString(-1), "");
    EXPECT_TRUE(f.hasReadError());
}

TEST(FileWrite, PutsAppendLittleEndian) {
    File f("mem");
    f.put(1);
    f.put(0x80000001u);
    f.put(1.0f);
    f.put(static_cast<unsigned char>(0xAB));
    f.put(std::string("ab"));
    // Each number takes four little-endian bytes, the unsigned char takes one and the string gets
    // no terminator: 4+4+4+1+2 = 15 bytes, with 0xAB at index 12.
    EXPECT_EQ(f.getAsString(), std::string("\x01\0\0\0" "\x01\0\0\x80" "\0\0\x80\x3F" "\xAB" "ab", 15));
    EXPECT_EQ(f.getFileSize(), 15u);
    EXPECT_EQ(f.getWriteOffset(), 15u);
    EXPECT_EQ(f.get().size(), 15u);
    EXPECT_EQ(f.getUnsigned()[12], 0xAB);
    // What is written reads back.
    EXPECT_EQ(f.readInt(), 1);
    EXPECT_EQ(static_cast<unsigned int>(f.readInt()), 0x80000001u);
    EXPECT_EQ(f.readFloat(), 1.0f);
}

TEST(FileLines, SplitsAtLineFeedsAndCrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"x\r\ny", {"x", "y"}},
        {"x\r", {"x\r"}},          // a lone CR stays in the line
        {"", {""}},
        {"a\nb\n", {"a", "b", ""}},  // the tail after the last LF is a line too
        {"a\r\r\nb", {"a\r", "b"}},
        {"\n\n", {"", "", ""}},
    };
    // Lines split at each LF, with one CR just before it dropped, so a trailing LF adds an empty
    // last line and empty input gives one empty line.
    for (const Case& c : cases)
        EXPECT_EQ(memoryFile(c.bytes)->getAsLines(), c.lines) << "input size " << c.bytes.size();
}

TEST(FileDisk, ModesReadAppendAndTruncate) {
    TempDir dir;
    std::string path = dir.write("sub/data.bin", "hello");

    // Mode 0 loads the whole file at construction and opens nothing for writing.
    File read(path, 0);
    EXPECT_TRUE(read.exists());
    EXPECT_EQ(read.getAsString(), "hello");
    EXPECT_EQ(read.getFilename(), path);
    EXPECT_FALSE(read.write()) << "nothing is open for writing in read mode";

    File other(path.c_str(), 7);  // read mode, nothing read
    EXPECT_TRUE(other.exists());
    EXPECT_EQ(other.getFileSize(), 0u);

    {
        // Mode 1 appends the buffer to what the file already holds.
        File append(path, 1);
        append.put(std::string(" world"));
        EXPECT_TRUE(append.write());
        EXPECT_FALSE(append.write()) << "the stream is closed after the first write";
    }
    EXPECT_EQ(readWholeFile(path), "hello world");

    for (int mode : {2, 3}) {
        File truncate(path, mode);
        truncate.put(std::to_string(mode));
        EXPECT_TRUE(truncate.write());
        EXPECT_EQ(readWholeFile(path), std::to_string(mode));
    }

    File empty(path, 2);  // truncates on open even when nothing is written
    EXPECT_TRUE(empty.write());
    EXPECT_EQ(readWholeFile(path), "");
}

TEST(FileDisk, MissingAndUnusablePaths) {
    TempDir dir;
    File missing(dir.path() + "/none.bin", 0);
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getFileSize(), 0u);

    // Both read modes report a folder as not existing, while the static exists at the end accepts
    // a folder.
    for (int mode : {0, 7}) {
        File folder(dir.path(), mode);  // a folder is not a readable file
        EXPECT_FALSE(folder.exists()) << "mode " << mode;
    }

    // Opening for writing fails when the parent folders are missing, so exists is false and write
    // refuses even with data in the buffer.
    File unwritable(dir.path() + "/no/such/folder/out.bin", 2);
    EXPECT_FALSE(unwritable.exists());
    unwritable.put(1);
    EXPECT_FALSE(unwritable.write());

    // The one-argument constructor never touches the disk, whatever the name looks like.
    File memory("resources/x");
    EXPECT_FALSE(memory.exists());
    EXPECT_FALSE(memory.write());

    EXPECT_TRUE(File::exists(dir.path()));
    EXPECT_TRUE(File::exists(dir.write("a.txt", "")));
    EXPECT_FALSE(File::exists(dir.path() + "/b.txt"));
}

}  // namespace
