#include "packman/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>

#include <climits>
#include <cstring>

namespace {
// 7z stores names as UTF-16, which libarchive converts to the thread's locale: in the default
// "C" locale a non-ASCII name is lost. Read archives under a UTF-8 locale, for this thread only,
// so that names come back as the UTF-8 bytes that callers ask for.
class Utf8Names {
public:
    Utf8Names() : previous(utf8() ? uselocale(utf8()) : nullptr) {}
    ~Utf8Names() {
        if (previous)
            uselocale(previous);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    static locale_t utf8() {
        static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return locale;
    }
    locale_t previous;
};
}  // namespace

ArchiveReader::~ArchiveReader() { close(); }

bool ArchiveReader::openStream() {
    closeStream();
    stream = archive_read_new();
    if (!stream)
        return false;
    archive_read_support_format_7zip(stream);
    if (archive_read_open_filename(stream, path.c_str(), 1 << 20) != ARCHIVE_OK) {
        closeStream();
        return false;
    }
    cursor = 0;
    return true;
}

void ArchiveReader::closeStream() {
    if (stream)
        archive_read_free(stream);
    stream = nullptr;
    cursor = 0;
}

bool ArchiveReader::open(const std::string& archivePath) {
    Utf8Names names;
    close();
    path = archivePath;
    if (!openStream())
        return false;
    archive_entry* entry = nullptr;
    int result;
    while ((result = archive_read_next_header(stream, &entry)) == ARCHIVE_OK || result == ARCHIVE_WARN) {
        Entry e;
        const char* name = archive_entry_pathname(entry);
        e.name = name ? name : "";
        e.size = archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        e.regular = archive_entry_filetype(entry) == AE_IFREG;
        if (e.regular)
            byName.emplace(e.name, static_cast<int>(entries.size()));  // the first of equal names wins
        entries.push_back(std::move(e));
    }
    closeStream();
    if (result != ARCHIVE_EOF) {
        close();
        return false;
    }
    opened = true;
    return true;
}

void ArchiveReader::close() {
    closeStream();
    opened = false;
    entries.clear();
    byName.clear();
    decoded.clear();
    decodedBytes = 0;
}

void ArchiveReader::setDecodedElsewhere(int index, bool elsewhere) {
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
        entries[index].elsewhere = elsewhere;
}

int ArchiveReader::findIndex(const char* name) const {
    if (!name)
        return -1;
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

std::string ArchiveReader::entryName(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[index].name : std::string();
}

std::uint64_t ArchiveReader::entrySize(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[index].size : 0;
}

bool ArchiveReader::nextHeader(int index) {
    archive_entry* entry = nullptr;
    int result = archive_read_next_header(stream, &entry);
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
        return false;
    ++cursor;
    // The file may have been replaced since open(): the index would no longer describe it.
    const char* name = archive_entry_pathname(entry);
    const Entry& expected = entries[index];
    return name && expected.name == name &&
           (!archive_entry_size_is_set(entry) ||
            static_cast<std::uint64_t>(archive_entry_size(entry)) == expected.size);
}

bool ArchiveReader::readData(unsigned char* buffer, std::uint64_t size) {
    std::uint64_t total = 0;
    for (;;) {
        const void* block = nullptr;
        std::size_t length = 0;
        la_int64_t offset = 0;
        int result = archive_read_data_block(stream, &block, &length, &offset);
        if (result == ARCHIVE_EOF)
            return total == size;
        // ARCHIVE_WARN comes with a CRC mismatch on the last block: the bytes are wrong.
        if (result != ARCHIVE_OK || offset < 0 || static_cast<std::uint64_t>(offset) > size ||
            length > size - static_cast<std::uint64_t>(offset))
            return false;
        if (length)
            std::memcpy(buffer + offset, block, length);
        total += length;
    }
}

bool ArchiveReader::passOver(int index, bool keep) {
    if (!nextHeader(index))
        return false;
    Entry& e = entries[index];
    if (!keep || !e.regular || e.damaged || e.elsewhere || decoded.count(index) ||
        decodedBytes + e.size > decodedBudget)
        return true;  // left for the next header read to skip
    std::vector<unsigned char> bytes(e.size);
    if (!readData(bytes.data(), e.size)) {
        e.damaged = true;
        return false;
    }
    decodedBytes += bytes.size();
    decoded.emplace(index, std::move(bytes));
    return true;
}

bool ArchiveReader::extract(int index, unsigned char* buffer) {
    if (!opened || index < 0 || static_cast<std::size_t>(index) >= entries.size() || !entries[index].regular ||
        entries[index].size > static_cast<std::uint64_t>(INT_MAX))
        return false;
    auto cached = decoded.find(index);
    if (cached != decoded.end()) {
        if (!cached->second.empty())
            std::memcpy(buffer, cached->second.data(), cached->second.size());
        decodedBytes -= cached->second.size();
        decoded.erase(cached);
        return true;
    }
    Utf8Names names;
    // A second attempt passes over entries that failed to decode on the first, in case the
    // damage is confined to them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if ((!stream || cursor > index) && !openStream())
            return false;
        // Once a stream has decoded anything, libarchive skips an entry by decoding it: an entry
        // that another reader decodes is passed over from a fresh stream, reading nothing on
        // the way (skipping unread entries only seeks).
        bool keep = keepPassedOver;
        for (int i = cursor; keep && i < index; ++i)
            if (entries[i].elsewhere && !entries[i].damaged) {
                if (!openStream())
                    return false;
                keep = false;
            }
        bool reached = true;
        while (reached && cursor < index)
            reached = passOver(cursor, keep);
        if (!reached) {
            closeStream();
            continue;
        }
        bool ok = nextHeader(index) && readData(buffer, entries[index].size);
        if (!ok)
            closeStream();  // the stream's position is unknown after a failure
        return ok;
    }
    return false;
}
