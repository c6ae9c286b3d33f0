// File's readers over arbitrary bytes, mixed in the order the bytes themselves choose, and the
// whole-file read from disk.
#include <cstring>

#include "FuzzTarget.h"
#include "krvutils/File.h"

KRV_FUZZ_TARGET(file) {
    File f("fuzz");
    f.append(data, size);
    for (std::size_t op = 0; op < size && op < 256; ++op) {
        const unsigned char code = data[op];
        const bool flagged = f.hasReadError();
        switch (code % 8) {
        case 0: f.readInt(); break;
        case 1: f.readFloat(); break;
        case 2: f.readChar(); break;
        case 3: f.readString(); break;
        case 4: f.readString(static_cast<signed char>(code) * 3); break;
        case 5: f.setReadOffset(f.getReadOffset() + code * 7u); continue;
        case 6: f.setReadOffset(static_cast<unsigned int>(f.readInt())); continue;
        default: f.clearReadError(); continue;
        }
        fuzz::expect(flagged || f.hasReadError() || f.getReadOffset() <= f.getFileSize(),
                     "a read that raises no error ends inside the data");
    }

    // Lines and their line feeds (LF or CR LF) add up to the data.
    std::size_t total = 0, feeds = 0;
    for (const std::string& line : f.getAsLines())
        total += line.size();
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\n')
            feeds += i > 0 && data[i - 1] == '\r' ? 2 : 1;
    fuzz::expect(total + feeds == size, "lines and line feeds add up to the data");

    const std::string path = fuzz::scratch().write("file.bin", data, size);
    File disk(path, 0);
    fuzz::expect(disk.exists() && disk.getFileSize() == size &&
                     (size == 0 || std::memcmp(disk.bytes().data(), data, size) == 0),
                 "a file read from disk holds its bytes");
}
