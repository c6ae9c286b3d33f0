#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct archive;

// Reads the entries of one 7z archive by their stored names (exact, case-sensitive).
//
// open() indexes the names and sizes once. extract() then decodes forward through the archive:
// the stream stays positioned after the last entry read, so requests in stored order decode every
// entry exactly once. Entries passed over on the way to a later one are decoded too and kept
// until they are asked for (within a memory budget): in a solid archive they have to be decoded
// anyway, and the demo reads every entry once, so any request order costs about one pass.
// A request behind the stream position reopens the archive. Passing over an entry without
// decoding it costs almost nothing (the reader seeks past it).
//
// Every entry is checked against its stored CRC: a truncated or damaged archive or entry makes
// open() or extract() fail, never return wrong bytes.
class ArchiveReader {
public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool open(const std::string& path);  // false when missing, unreadable or damaged
    void close();
    bool isOpen() const { return opened; }

    int findIndex(const char* name) const;  // the first regular file of that name, or -1
    int entryCount() const { return static_cast<int>(entries.size()); }  // folders included
    std::string entryName(int index) const;  // as stored; empty for an index out of range
    std::uint64_t entrySize(int index) const;
    // Writes the entry's entrySize(index) bytes to buffer; false on any read or check failure, and
    // for an entry larger than an int can size (its buffer could not have been sized for it).
    bool extract(int index, unsigned char* buffer);
    const std::string& getPath() const { return path; }

    // An entry another reader decodes (packman_prefetch): passed over without decoding, until
    // set back. Reopening forgets it.
    void setDecodedElsewhere(int index, bool elsewhere);
    // False: entries passed over on the way to a requested one are not decoded and kept (for a
    // reader that wants one entry only).
    void setKeepPassedOver(bool keep) { keepPassedOver = keep; }

private:
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
        bool regular = false;  // directories and links never match a name
        bool damaged = false;  // failed once: passed over without decoding from then on
        bool elsewhere = false;  // decoded by another reader: passed over without decoding
    };

    bool openStream();
    void closeStream();
    bool nextHeader(int index);  // reads the header of entry `index` (== cursor)
    bool readData(unsigned char* buffer, std::uint64_t size);
    // Reads entry `index` on the way to a later one, keeping its bytes when `keep` (and the
    // budget allows).
    bool passOver(int index, bool keep);

    std::string path;
    bool opened = false;
    std::vector<Entry> entries;
    std::unordered_map<std::string, int> byName;
    archive* stream = nullptr;
    int cursor = 0;  // index of the entry whose header comes next in the stream
    std::unordered_map<int, std::vector<unsigned char>> decoded;
    std::size_t decodedBytes = 0;
    bool keepPassedOver = true;
    static constexpr std::size_t decodedBudget = 256u << 20;
};
