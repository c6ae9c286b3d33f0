/*
 * Wraps a file as a byte buffer. Opening in mode 0 reads the whole file into memory and closes it.
 * The read methods then move a read offset through that buffer, setting readError instead of
 * passing its end. The write modes keep the stream open. The put methods add little-endian bytes
 * to the same buffer, and write() sends them out and closes the stream.
 */
#include "krvutils/File.h"

#include <sys/stat.h>

#include <cstring>

File::File(std::string n) : name(std::move(n)) {}

File::File(std::string path, int mode) : name(std::move(path)) { open(name.c_str(), mode); }

File::File(const char* path, int mode) : name(path ? path : "") { open(name.c_str(), mode); }

File::~File() = default;

void File::open(const char* path, int mode) {
    // Mode 1 appends, and modes 2 and 3 truncate; any other mode opens for reading.
    const bool writing = mode == 1 || mode == 2 || mode == 3;
    stream.reset(std::fopen(path, mode == 1 ? "ab" : writing ? "wb" : "rb"));
    present = stream != nullptr;
    if (!present || writing)
        return;
    // A folder opens for reading on Linux, but it is no file: in any read mode it does not exist.
    struct stat info;
    // A failed fstat also counts as absent.
    if (::fstat(fileno(stream.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
        stream.reset();
        present = false;
        return;
    }
    if (mode == 0) {
        // Reads in 64 KiB chunks until fread gives nothing, at the end of the file or on an error.
        unsigned char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0)
            data.insert(data.end(), buffer, buffer + got);
        // Part of a file would pass for all of it.
        if (std::ferror(stream.get())) {
            data.clear();
            present = false;
        }
    }
    // Everything is in memory now; write() has nothing to write to in the read modes.
    stream.reset();
}

// True for any path that stat finds, folders included, unlike the check in open.
bool File::exists(std::string path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool File::take(std::size_t count) {
    // readOffset is checked first so the subtraction cannot wrap. On failure the offset stays
    // where it is.
    if (readOffset <= data.size() && count <= data.size() - readOffset)
        return true;
    readError = true;
    return false;
}

int File::readInt() {
    if (!take(4))
        return 0;
    const unsigned char* p = &data[readOffset];
    readOffset += 4;
    // Little-endian: bytes 01 00 00 00 give 1.
    return static_cast<int>(static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8 |
                            static_cast<unsigned int>(p[2]) << 16 | static_cast<unsigned int>(p[3]) << 24);
}

float File::readFloat() {
    unsigned int bits = static_cast<unsigned int>(readInt());
    float value;
    // Too few bytes give a zero pattern, so the result is 0.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

char File::readChar() {
    if (!take(1))
        return 0;
    return static_cast<char>(data[readOffset++]);
}

std::string File::readString(int n) {
    if (n < 0) {
        readError = true;
        return std::string();
    }
    std::size_t count = static_cast<std::size_t>(n);
    if (!take(count))
        count = readOffset < data.size() ? data.size() - readOffset : 0;
    std::string s(data.begin() + readOffset, data.begin() + readOffset + count);
    readOffset += static_cast<unsigned int>(count);
    return s;
}

std::string File::readString() {
    if (!take(1))
        return std::string();
    // A string that is only its terminator reads as "Object".
    if (data[readOffset] == 0) {
        ++readOffset;
        return "Object";
    }
    std::string s;
    while (readOffset < data.size() && data[readOffset] != 0)
        s += static_cast<char>(data[readOffset++]);
    if (readOffset < data.size())
        ++readOffset;  // the terminator
    else
        readError = true;  // ran out before the terminator
    return s;
}

std::vector<char> File::get() const { return std::vector<char>(data.begin(), data.end()); }

std::string File::getAsString() const { return std::string(data.begin(), data.end()); }

std::vector<std::string> File::getAsLines() const {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < data.size(); ++i) {
        char c = static_cast<char>(data[i]);
        // A lone CR stays in the line; CRLF and LF each end one line.
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line is always added. So text ending in a newline gives a final empty line, and an
    // empty file gives one empty line.
    lines.push_back(line);
    return lines;
}

void File::putLE(unsigned int value) {
    // Low byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void File::put(int value) { putLE(static_cast<unsigned int>(value)); }

void File::put(unsigned int value) { putLE(value); }

void File::put(float value) {
    unsigned int bits;
    std::memcpy(&bits, &value, sizeof bits);
    putLE(bits);
}

void File::put(unsigned char value) {
    data.push_back(value);
}

// No length or terminator is written.
void File::put(std::string text) { append(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }

void File::append(const unsigned char* bytes, std::size_t count) {
    data.insert(data.end(), bytes, bytes + count);
}

bool File::write() {
    if (!stream)
        return false;
    // An empty buffer writes nothing and counts as success.
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), stream.get()) == data.size();
    // release hands the stream to fclose, so a second write() finds no stream and returns false.
    ok = std::fclose(stream.release()) == 0 && ok;
    return ok;
}
