#pragma once
#include <string>

// A fresh folder under /tmp for one test, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `bytes` to path()/relative, creating folders on the way; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
