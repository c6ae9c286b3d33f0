#pragma once
#include <memory>
#include <string>
#include <vector>

// The raw contents of a binary resource. Owned by the binary pool once loaded.
class Binary {
public:
    explicit Binary(std::vector<unsigned char> bytes);

    int size() const { return static_cast<int>(data.size()); }
    unsigned char getData(int i) const;  // 0 for an index outside the data
    // Every byte scaled to [0, 1) as byte / 256. Built on the first call; owned by this object.
    float* getFloatData();
    // count bytes from start on, scaled the same way; the caller owns the array (delete[]).
    // Positions outside the data give 0.
    float* getFloatData(int start, int count) const;
    std::string getString(int start, int count) const;  // always empty: binaries carry no text
    std::string toString() const;                       // "Binary { size = N }\n"

private:
    float scaled(long long index) const;

    std::vector<unsigned char> data;
    std::unique_ptr<float[]> floats;
};
