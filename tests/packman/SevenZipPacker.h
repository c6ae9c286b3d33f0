#pragma once
// Test helper: packs files written into a TempDir with the 7z tool, the way the project packs.
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

// Packs the folder `what` (relative to dir) into dir/archive with the given 7z switches, storing
// paths relative to dir. File names are taken as UTF-8. Returns the archive's full path, or "" when 7z failed.
inline std::string pack7z(const TempDir& dir, const std::string& what, const std::string& archive,
                          const std::string& switches) {
    std::string full = dir.path() + "/" + archive;
    std::string command = "cd '" + dir.path() + "' && LC_ALL=C.UTF-8 7z a " + switches + " '" + full + "' '" + what +
                          "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? full : std::string();
}

// Deterministic bytes that do not compress (a linear congruential sequence).
inline std::string noise(std::size_t count, unsigned int seed) {
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}
