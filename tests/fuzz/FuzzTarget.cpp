/*
 * Support code for fuzz targets. Targets register through add, and expect either aborts under
 * libFuzzer or records failures for takeFailures to hand back. A scratch folder takes fuzz inputs
 * written out as files, and split cuts one input into several file bodies at a separator line. The
 * registry, the failure list and the scratch folder are function-local statics created on first
 * use.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {
// A function-local static, so add can be called from other files' static initialisers before main
// regardless of initialisation order.
std::vector<std::pair<std::string, Entry>>& registry() {
    static std::vector<std::pair<std::string, Entry>> entries;
    return entries;
}
std::vector<std::string>& failures() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

// Returns true so a registration can initialise a namespace-scope variable.
bool add(const char* name, Entry entry) {
    registry().emplace_back(name, entry);
    return true;
}

const std::vector<std::pair<std::string, Entry>>& targets() { return registry(); }

void expect(bool condition, const std::string& what) {
    if (condition)
        return;
#ifdef KRV_FUZZ_LIBFUZZER
    std::fprintf(stderr, "fuzz expectation broken: %s\n", what.c_str());
    std::abort();
#else
    // Outside libFuzzer, failures pile up until takeFailures collects them.
    failures().push_back(what);
#endif
}

std::vector<std::string> takeFailures() {
    std::vector<std::string> taken;
    // Swapping hands back the list and leaves it empty for the next input.
    taken.swap(failures());
    return taken;
}

Scratch::Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/krvfuzz.XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz scratch folder");
        std::abort();
    }
    folder = pattern;
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string Scratch::write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path full = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string Scratch::write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    return write(name, std::string(reinterpret_cast<const char*>(data), size));
}

void Scratch::remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(folder) / name, ignored);
}

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

const char* const kSeparator = "\n--next file--\n";

std::vector<std::string> split(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::string separator = kSeparator;
    std::vector<std::string> parts;
    std::size_t from = 0;
    // For example, "a", separator, "b", separator yields "a", "b" and an empty last part. Input
    // without a separator yields a single part.
    for (std::size_t at; (at = all.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(all.substr(from, at - from));
    parts.push_back(all.substr(from));
    return parts;
}

}  // namespace fuzz
