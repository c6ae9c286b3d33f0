#pragma once
// A fuzz target feeds arbitrary bytes to one parser and checks that the parser either accepts
// them or refuses them with a message naming the file; a crash, a hang or an out-of-bounds read
// is the fault being looked for.
//
// Each target file is built two ways. With clang and libFuzzer (KRV_FUZZ_LIBFUZZER defined, by
// scripts/fuzz) it is its own fuzzer program. In the normal build all targets are compiled into
// the test that replays the saved inputs of tests/fuzz/regressions/<target>/ through them.
//
//   KRV_FUZZ_TARGET(animation) {
//       std::string path = fuzz::scratch().write("path.ani", data, size);
//       ...
//       fuzz::expect(!parsed || mentions(message, path), "the message names the file");
//   }
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

// Registers a target for the replay test; returns true.
bool add(const char* name, Entry entry);
// The registered targets by name.
const std::vector<std::pair<std::string, Entry>>& targets();

// Reports a broken expectation: the fuzzer stops with a crash report; the replay test collects
// it (takeFailures) and fails.
void expect(bool condition, const std::string& what);
std::vector<std::string> takeFailures();

// A folder of this process for the files a target writes (under $TMPDIR or /tmp), removed at
// exit.
class Scratch {
public:
    Scratch();
    ~Scratch();
    const std::string& path() const { return folder; }
    // Writes bytes to the relative name (creating folders) and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    void remove(const std::string& name) const;

private:
    std::string folder;
};
Scratch& scratch();

// Several files in one input: the parts between separator lines. Seeds are made by joining files
// with it.
extern const char* const kSeparator;  // "\n--next file--\n"
std::vector<std::string> split(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

#ifdef KRV_FUZZ_LIBFUZZER
#define KRV_FUZZ_TARGET(name)                                                                   \
    static void fuzzOne(const std::uint8_t* data, std::size_t size);                            \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {         \
        fuzzOne(data, size);                                                                    \
        return 0;                                                                               \
    }                                                                                           \
    static void fuzzOne(const std::uint8_t* data, std::size_t size)
#else
#define KRV_FUZZ_TARGET(name)                                                                   \
    static void fuzzOne(const std::uint8_t* data, std::size_t size);                            \
    [[maybe_unused]] static const bool fuzzRegistered = fuzz::add(#name, fuzzOne);              \
    static void fuzzOne(const std::uint8_t* data, std::size_t size)
#endif
