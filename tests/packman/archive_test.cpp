/*
 * Tests the packman reader of 7z archives. packman_init opens an archive; packman_getFileSize,
 * packman_getFileIndex and packman_getFile look entries up by exact stored path; packman_prefetch
 * starts decoding an entry on its own thread; and packman_shutdown closes everything. Each archive
 * is packed by the 7z tool from sampleFiles under several methods. The tests check that every
 * entry comes back byte for byte, that lookups are exact, and that damage makes the open or a
 * single entry fail rather than return wrong bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "packman/SevenZipPacker.h"
#include "packman/packman.h"

namespace {

// Files chosen to cover what the demo packs: text, incompressible data larger than one read
// block, an empty file, nested folders, and two names that differ only in case.
std::map<std::string, std::string> sampleFiles() {
    std::string text;
    // About 90 KB of repetitive lines that compress well, in contrast to the noise entries.
    for (int i = 0; i < 4000; ++i)
        text += "uniform vec4 colour" + std::to_string(i % 17) + ";\n";
    return {
        {"resources/shaders/glow.frag", text},
        {"resources/graphics/noise.raw", noise(700 * 1024, 7)},
        {"resources/misc/empty.bin", ""},
        {"resources/objects/deep/er/Scene1.vbo", noise(3000, 11) + text.substr(0, 5000)},
        {"resources/misc/Case.txt", "upper"},
        {"resources/misc/case.txt", "lower"},
        {"resources/misc/\xC3\x89mile.txt", "accent"},
    };
}

std::string extract(const std::string& name) {
    // A negative size means the entry is not in the open archive. The buffer gets one extra byte
    // filled with 0xAB, so an extraction that writes more than the reported size is caught; a
    // zero-size entry still gets a one-byte buffer.
    int size = packman_getFileSize(name.c_str());
    if (size < 0)
        return "<absent>";
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size) + 1, 0xAB);
    if (packman_getFile(name.c_str(), buffer.data()) != 0)
        return "<failed>";
    EXPECT_EQ(buffer[size], 0xAB) << name << ": wrote past the entry's size";
    return std::string(buffer.begin(), buffer.begin() + size);
}

// Compares without dumping megabytes of binary on a mismatch.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
    if (got == want)
        return ::testing::AssertionSuccess();
    // Short results are printed, so markers such as <absent> show in the failure message.
    if (got.size() != want.size())
        return ::testing::AssertionFailure()
               << (got.size() < 20 ? got : std::string("bytes")) << " of size " << got.size() << ", want " << want.size();
    std::size_t at = 0;
    // Sizes are equal here and the strings differ, so a differing byte exists before the end and
    // the scan stops on it.
    while (got[at] == want[at])
        ++at;
    return ::testing::AssertionFailure() << "first difference at byte " << at;
}

struct PackedArchive {
    TempDir dir;
    std::map<std::string, std::string> files = sampleFiles();
    std::string path;

    // path stays empty when 7z fails, which the tests assert before opening it.
    explicit PackedArchive(const std::string& switches) {
        for (const auto& f : files)
            dir.write(f.first, f.second);
        path = pack7z(dir, "resources", "resources.7z", switches);
    }
};

class ArchiveMethods : public ::testing::TestWithParam<const char*> {
protected:
    // Shutting down after every test leaves no archive open for the next one, even when an
    // assertion ended the test early.
    void TearDown() override { packman_shutdown(); }
};

TEST_P(ArchiveMethods, EveryEntryComesBackExactInAnyOrder) {
    PackedArchive archive(GetParam());
    ASSERT_FALSE(archive.path.empty()) << "7z failed for " << GetParam();
    ASSERT_EQ(packman_init(archive.path.c_str()), 0);

    // Sizes must be known from the index before anything is extracted.
    for (const auto& f : archive.files)
        EXPECT_EQ(packman_getFileSize(f.first.c_str()), static_cast<int>(f.second.size())) << f.first;
    // Stored order, reverse order, then the same entry twice in a row: the reader rewinds and
    // reuses what it decoded on the way.
    for (const auto& f : archive.files)
        EXPECT_TRUE(sameBytes(extract(f.first), f.second)) << f.first;
    for (auto f = archive.files.rbegin(); f != archive.files.rend(); ++f)
        EXPECT_TRUE(sameBytes(extract(f->first), f->second)) << f->first;
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(sameBytes(extract("resources/objects/deep/er/Scene1.vbo"),
                              archive.files["resources/objects/deep/er/Scene1.vbo"]));
}

// -ms toggles solid packing, where many files share one compressed stream; -mx=9 is maximum
// compression, and -m0 picks the method, with Copy storing the bytes unpacked.
INSTANTIATE_TEST_SUITE_P(Packers, ArchiveMethods,
                         ::testing::Values("-ms=off -mx=9", "-ms=on -mx=9", "-m0=LZMA2 -ms=off",
                                           "-m0=PPMd", "-m0=BZip2 -ms=off", "-m0=Copy"));

// An entry decoded ahead on its own thread comes back exact, whether it is read before or after
// the entries around it, and the entries around it still read; a pending one ends with shutdown.
// (Solid PPMd, slow to decode again and again, is left out.)
class PrefetchMethods : public ArchiveMethods {};

TEST_P(PrefetchMethods, PrefetchedEntriesComeBackExactBesideTheOthers) {
    PackedArchive archive(GetParam());
    ASSERT_EQ(packman_init(archive.path.c_str()), 0);
    // packman_prefetch returns 1 for a name the archive lacks and 0 for an entry, even when that
    // entry was already started.
    EXPECT_EQ(packman_prefetch("resources/misc/absent.bin"), 1);
    for (const auto& ahead : archive.files) {
        ASSERT_EQ(packman_prefetch(ahead.first.c_str()), 0) << ahead.first;
        EXPECT_EQ(packman_prefetch(ahead.first.c_str()), 0) << "started once";
        for (const auto& f : archive.files)
            EXPECT_TRUE(sameBytes(extract(f.first), f.second)) << f.first << " with " << ahead.first << " ahead";
        EXPECT_TRUE(sameBytes(extract(ahead.first), ahead.second)) << ahead.first << " read again";
    }
    // Starting one more decode just before shutdown checks that shutdown copes with a thread that
    // may still be running.
    EXPECT_EQ(packman_prefetch("resources/graphics/noise.raw"), 0);
    packman_shutdown();
}

INSTANTIATE_TEST_SUITE_P(Packers, PrefetchMethods,
                         ::testing::Values("-ms=off -mx=9", "-ms=on -mx=9", "-m0=BZip2 -ms=off", "-m0=Copy"));

TEST(Archive, NamesMatchExactlyAndCaseSensitively) {
    PackedArchive archive("-ms=off -mx=9");
    ASSERT_EQ(packman_init(archive.path.c_str()), 0);
    EXPECT_EQ(extract("resources/misc/Case.txt"), "upper");
    EXPECT_EQ(extract("resources/misc/case.txt"), "lower");
    EXPECT_EQ(extract("resources/misc/\xC3\x89mile.txt"), "accent") << "UTF-8 names, whatever the locale";
    EXPECT_NE(packman_getFileIndex("resources/misc/Case.txt"), packman_getFileIndex("resources/misc/case.txt"));
    // Other case, a missing folder prefix, a leading ./, a folder, a trailing slash or space and
    // the empty name must all miss.
    for (const char* name : {"resources/misc/CASE.txt", "misc/case.txt", "./resources/misc/case.txt",
                             "resources/misc", "resources/misc/", "", "resources/misc/case.txt "}) {
        EXPECT_EQ(packman_getFileSize(name), -1) << name;
        EXPECT_EQ(packman_getFileIndex(name), -1) << name;
        unsigned char byte = 0;
        EXPECT_EQ(packman_getFile(name, &byte), 1) << name;
    }
    packman_shutdown();
    EXPECT_EQ(packman_getFileSize("resources/misc/case.txt"), -1) << "nothing is found after shutdown";
}

TEST(Archive, MissingOrForeignArchiveFailsToOpen) {
    TempDir dir;
    // A missing path, a plain text file and a folder each make packman_init return 1, and no entry
    // can then be found.
    EXPECT_EQ(packman_init((dir.path() + "/resources.7z").c_str()), 1);
    EXPECT_EQ(packman_init(dir.write("plain.txt", "not an archive").c_str()), 1);
    EXPECT_EQ(packman_init(dir.path().c_str()), 1);
    EXPECT_EQ(packman_getFileSize("resources/misc/case.txt"), -1);
}

// Damage must never come back as success: each entry either fails or has its exact bytes.
void expectNoWrongBytes(const PackedArchive& archive, int& failures) {
    failures = 0;
    for (const auto& f : archive.files) {
        std::string got = extract(f.first);
        // Failures are only counted here; the caller decides how many are acceptable.
        if (got == "<failed>" || got == "<absent>")
            ++failures;
        else
            EXPECT_TRUE(sameBytes(got, f.second)) << f.first;
    }
}

void rewrite(const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes = readWholeFile(path);
    change(bytes);
    // The temporary stream is flushed and closed at the end of the statement, before the caller
    // reopens the archive.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(Archive, TruncatedArchiveFailsToOpen) {
    // The index lives at the end of a 7z archive, so any cut loses it.
    PackedArchive archive("-ms=off -mx=9");
    const std::string whole = readWholeFile(archive.path);
    // Keeps nothing, less than the 32-byte signature header, half, and all but the last byte.
    for (std::size_t keep : {std::size_t(0), std::size_t(31), whole.size() / 2, whole.size() - 1}) {
        std::ofstream(archive.path, std::ios::binary | std::ios::trunc) << whole.substr(0, keep);
        EXPECT_EQ(packman_init(archive.path.c_str()), 1) << "kept " << keep << " bytes";
        EXPECT_EQ(packman_getFileSize("resources/misc/case.txt"), -1);
    }
}

TEST(Archive, CorruptPackedByteFailsOnlyItsEntry) {
    for (const char* switches : {"-ms=off -mx=9", "-m0=Copy"}) {
        PackedArchive archive(switches);
        // Packed streams start right after the 32-byte signature header; the index is at the end.
        rewrite(archive.path, [](std::string& b) { b[32 + 40] = static_cast<char>(b[32 + 40] ^ 0x5A); });
        // The same damaged archive is read once on demand and once after prefetching every entry,
        // so both decoding paths must confine the failure to one entry.
        for (bool ahead : {false, true}) {
            ASSERT_EQ(packman_init(archive.path.c_str()), 0) << switches;
            if (ahead)  // every entry decoded on a thread of its own
                for (const auto& f : archive.files)
                    packman_prefetch(f.first.c_str());
            int failures = 0;
            expectNoWrongBytes(archive, failures);
            EXPECT_EQ(failures, 1) << switches << (ahead ? " ahead" : "")
                                   << ": one folder is damaged, the others must still read";
            packman_shutdown();
        }
    }
}

TEST(Archive, CorruptIndexFailsToOpen) {
    PackedArchive archive("-ms=off -mx=9");
    // Flips bits ten bytes before the end, inside the index, which the open must reject.
    rewrite(archive.path, [](std::string& b) { b[b.size() - 10] = static_cast<char>(b[b.size() - 10] ^ 0x5A); });
    EXPECT_EQ(packman_init(archive.path.c_str()), 1);
}

TEST(Archive, ReopeningReplacesTheArchive) {
    TempDir dir;
    dir.write("a/one.txt", "first");
    dir.write("b/two.txt", "second");
    std::string first = pack7z(dir, "a", "a.7z", "-ms=off");
    std::string second = pack7z(dir, "b", "b.7z", "-ms=off");
    ASSERT_EQ(packman_init(first.c_str()), 0);
    EXPECT_EQ(extract("a/one.txt"), "first");
    // A second packman_init without shutdown replaces the first archive, so its entries are no
    // longer found.
    ASSERT_EQ(packman_init(second.c_str()), 0);
    EXPECT_EQ(extract("a/one.txt"), "<absent>");
    EXPECT_EQ(extract("b/two.txt"), "second");
    packman_shutdown();
}

}  // namespace
