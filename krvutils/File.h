#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A named byte buffer with little-endian readers and writers, used by every binary loader and
// saver. Either a memory file (File(name), filled by the archive) or tied to a disk file opened
// in one of these modes:
//   0      read, binary: the whole file is read into memory
//   1      write, binary, appending
//   2, 3   write, binary, truncating
//   other  read, binary, nothing read
// Readers never go past the end of the data: a read that runs out yields zero values (or the
// bytes that were there) and raises the read-error flag, which a loader tests after parsing.
class File {
public:
    explicit File(std::string name);
    File(std::string path, int mode);
    File(const char* path, int mode);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static bool exists(std::string path);  // true when the path names an existing entry

    int readInt();
    float readFloat();
    char readChar();
    std::string readString(int n);  // the next n bytes
    // Bytes up to the next 0 byte, which is consumed. A string that starts with the 0 byte reads
    // as "Object": unnamed scene nodes get that name.
    std::string readString();
    unsigned int getReadOffset() const { return readOffset; }
    void setReadOffset(unsigned int offset) { readOffset = offset; }
    bool hasReadError() const { return readError; }  // some read ran past the end
    void clearReadError() { readError = false; }

    unsigned int getFileSize() const { return static_cast<unsigned int>(data.size()); }
    unsigned int getWriteOffset() const { return getFileSize(); }
    std::vector<char> get() const;
    std::vector<unsigned char> getUnsigned() const { return data; }
    const std::vector<unsigned char>& bytes() const { return data; }  // no copy
    std::string getAsString() const;
    // Lines split at LF or CR LF; a lone CR stays in the line. The text after the last line
    // feed is always a line, even when empty.
    std::vector<std::string> getAsLines() const;

    void put(int value);
    void put(unsigned int value);
    void put(float value);
    void put(unsigned char value);
    void put(std::string text);  // characters only: no terminator, no length
    void append(const unsigned char* bytes, std::size_t count);

    // Writes all data to the open disk file and closes it; false when no file is open for writing.
    bool write();

    std::string getFilename() const { return name; }
    bool exists() const { return present; }
    void exists(bool e) { present = e; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    bool take(std::size_t count);  // true when count bytes are left to read; flags the error if not
    void open(const char* path, int mode);
    void putLE(unsigned int value);

    std::string name;
    std::vector<unsigned char> data;
    std::unique_ptr<std::FILE, Closer> stream;  // open only in the write modes
    unsigned int readOffset = 0;
    bool present = false;
    bool readError = false;
};
