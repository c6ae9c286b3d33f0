#include "packman/packman.h"

#include <climits>
#include <cstdint>

#include "packman/ArchiveReader.h"

namespace {
ArchiveReader& theArchive() {
    static ArchiveReader reader;
    return reader;
}
}  // namespace

int packman_init(const char* path) {
    return path && theArchive().open(path) ? 0 : 1;
}

void packman_shutdown() { theArchive().close(); }

int packman_getFileSize(const char* name) {
    int index = theArchive().findIndex(name);
    if (index < 0 || theArchive().entrySize(index) > static_cast<std::uint64_t>(INT_MAX))
        return -1;
    return static_cast<int>(theArchive().entrySize(index));
}

int packman_getFileIndex(const char* name) { return theArchive().findIndex(name); }

int packman_getFile(const char* name, unsigned char* buffer) {
    int index = theArchive().findIndex(name);
    return index >= 0 && theArchive().extract(index, buffer) ? 0 : 1;
}
