#include "packman/packman.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "packman/ArchiveReader.h"

namespace {
ArchiveReader& theArchive() {
    static ArchiveReader reader;
    return reader;
}

// One entry decoding on its own thread. The thread writes bytes and ok only; the caller reads
// them after joining it. Whoever drops a prefetch waits for its thread, even one that nobody
// read: a program that gives up loading half-way still ends cleanly.
struct Prefetch {
    Prefetch() = default;
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;
    ~Prefetch() {
        if (worker.joinable())
            worker.join();
    }

    std::thread worker;
    std::vector<unsigned char> bytes;
    bool ok = false;
};

// By entry index in the process-wide reader.
std::map<int, std::unique_ptr<Prefetch>>& prefetches() {
    static std::map<int, std::unique_ptr<Prefetch>> running;
    return running;
}

void finishPrefetches() { prefetches().clear(); }
}  // namespace

int packman_init(const char* path) {
    finishPrefetches();
    return path && theArchive().open(path) ? 0 : 1;
}

void packman_shutdown() {
    finishPrefetches();
    theArchive().close();
}

int packman_getFileSize(const char* name) {
    int index = theArchive().findIndex(name);
    if (index < 0 || theArchive().entrySize(index) > static_cast<std::uint64_t>(INT_MAX))
        return -1;
    return static_cast<int>(theArchive().entrySize(index));
}

int packman_getFileIndex(const char* name) { return theArchive().findIndex(name); }

int packman_getFile(const char* name, unsigned char* buffer) {
    int index = theArchive().findIndex(name);
    if (index < 0)
        return 1;
    auto running = prefetches().find(index);
    if (running != prefetches().end()) {
        std::unique_ptr<Prefetch> p = std::move(running->second);
        prefetches().erase(running);
        p->worker.join();
        theArchive().setDecodedElsewhere(index, false);
        if (p->ok) {
            if (!p->bytes.empty())
                std::memcpy(buffer, p->bytes.data(), p->bytes.size());
            return 0;
        }
    }
    return theArchive().extract(index, buffer) ? 0 : 1;
}

int packman_prefetch(const char* name) {
    ArchiveReader& archive = theArchive();
    const int index = archive.findIndex(name);
    if (index < 0 || archive.entrySize(index) > static_cast<std::uint64_t>(INT_MAX))
        return 1;
    if (prefetches().count(index))
        return 0;
    auto p = std::make_unique<Prefetch>();
    p->bytes.resize(archive.entrySize(index));
    Prefetch* target = p.get();
    // The thread indexes the archive again and finds the entry by name: it shares nothing with
    // the process-wide reader.
    target->worker = std::thread([target, path = archive.getPath(), entry = std::string(name)] {
        ArchiveReader own;
        own.setKeepPassedOver(false);
        if (!own.open(path))
            return;
        const int i = own.findIndex(entry.c_str());
        target->ok = i >= 0 && own.entrySize(i) == target->bytes.size() && own.extract(i, target->bytes.data());
    });
    archive.setDecodedElsewhere(index, true);
    prefetches()[index] = std::move(p);
    return 0;
}
