/*
 * Serves the bytes as they are or scaled to floats. Any position outside the data reads as 0
 * instead of failing.
 */
#include "krvutils/Binary.h"

#include "krvutils/KRVUtils.h"

Binary::Binary(std::vector<unsigned char> bytes) : data(std::move(bytes)) {}

unsigned char Binary::getData(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < data.size() ? data[i] : 0;
}

float Binary::scaled(long long index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= data.size())
        return 0.0f;
    // E.g. byte 128 gives 0.5 and byte 255 gives 0.99609375.
    return data[static_cast<std::size_t>(index)] * 0.00390625f;
}

float* Binary::getFloatData() {
    if (!floats) {
        // An empty binary still gets a one-element array, left unset, so the pointer is not null.
        floats.reset(new float[data.size() ? data.size() : 1]);
        for (std::size_t i = 0; i < data.size(); ++i)
            floats[i] = scaled(static_cast<long long>(i));
    }
    return floats.get();
}

float* Binary::getFloatData(int start, int count) const {
    if (count < 0)
        count = 0;
    float* values = new float[count ? count : 1];
    for (int i = 0; i < count; ++i)
        values[i] = scaled(static_cast<long long>(start) + i);
    return values;
}

std::string Binary::getString(int, int) const { return std::string(); }

std::string Binary::toString() const { return "Binary { size = " + KRVUtils::int2string(size()) + " }\n"; }
