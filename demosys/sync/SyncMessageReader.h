#pragma once
#include <cstddef>
#include <string>

#include "demosys/sync/SyncMessage.h"

// Takes the editor's messages out of the bytes of a connection, which may arrive cut anywhere.
// Every field is checked before a message is handed out: a command the demo does not expect, a
// track index it never asked for, a row past the last row the timeline can hold, an interpolation
// type the editor does not have, or a value that is not finite makes the stream faulty. A faulty
// stream stays so (the connection is to be closed) and the message says what was wrong.
class SyncMessageReader {
public:
    enum Result { MESSAGE, NEED_MORE, FAULT };

    // The tracks asked for (indices 0..count-1 are valid) and the last valid row.
    SyncMessageReader(int trackCount, unsigned int lastRow) : trackCount(trackCount), lastRow(lastRow) {}

    void append(const char* data, std::size_t size);
    // The next whole message into out; NEED_MORE until its bytes have arrived.
    Result next(SyncMessage& out);
    const std::string& getError() const { return error; }
    // Starts a new connection: no bytes, no fault.
    void reset();

private:
    Result fail(const std::string& what);
    std::uint32_t word(std::size_t at) const;

    std::string buffer;
    std::size_t pos = 0;
    int trackCount;
    unsigned int lastRow;
    std::string error;
};
