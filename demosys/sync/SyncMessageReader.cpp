/*
 * Turns a byte stream into checked editor messages. append() gathers bytes, and next() decodes one
 * whole message at the read position or reports that more bytes are needed. A fault clears the
 * buffer and records the reason; after that, append() and next() do nothing until reset().
 */
#include "demosys/sync/SyncMessageReader.h"

#include <cmath>
#include <cstring>

#include "demosys/sync/SyncNames.h"

namespace {
// Payload bytes after the command byte.
const std::size_t kSetKeySize = 13, kDeleteKeySize = 8, kSetRowSize = 4, kPauseSize = 1;
// Consumed bytes are dropped from the front once this many have gathered.
const std::size_t kCompactAt = 4096;
}  // namespace

void SyncMessageReader::append(const char* data, std::size_t size) {
    if (error.empty())
        buffer.append(data, size);
}

void SyncMessageReader::reset() {
    buffer.clear();
    pos = 0;
    error.clear();
}

std::uint32_t SyncMessageReader::word(std::size_t at) const {
    // Reads the four bytes at pos+at as a big-endian unsigned value: 00 00 01 2C gives 300.
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data() + pos + at);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

SyncMessageReader::Result SyncMessageReader::fail(const std::string& what) {
    error = what;
    buffer.clear();
    pos = 0;
    return FAULT;
}

SyncMessageReader::Result SyncMessageReader::next(SyncMessage& out) {
    if (!error.empty())
        return FAULT;
    // Dropping consumed bytes only after 4096 have gathered keeps the erase rare, while the buffer
    // still cannot grow without end.
    if (pos >= kCompactAt) {
        buffer.erase(0, pos);
        pos = 0;
    }
    const std::size_t available = buffer.size() - pos;
    if (available == 0)
        return NEED_MORE;
    const auto command = static_cast<unsigned char>(buffer[pos]);
    std::size_t size = 0;
    switch (command) {
    case SyncMessage::SET_KEY: size = kSetKeySize; break;
    case SyncMessage::DELETE_KEY: size = kDeleteKeySize; break;
    case SyncMessage::SET_ROW: size = kSetRowSize; break;
    case SyncMessage::PAUSE: size = kPauseSize; break;
    case SyncMessage::SAVE: size = 0; break;
    case SyncMessage::GET_TRACK:
        return fail("command 2 (get track) with a name length is the demo's own request, not an editor's message");
    default: return fail("unknown command byte " + std::to_string(command));
    }
    // A cut message is left unread: pos still points at its command byte, so the next call decodes
    // it from the start.
    if (available < 1 + size)
        return NEED_MORE;
    out = SyncMessage();
    out.command = static_cast<SyncMessage::Command>(command);
    // Skipping the command byte makes the field offsets below count from the start of the payload.
    ++pos;
    if (command == SyncMessage::SET_KEY || command == SyncMessage::DELETE_KEY) {
        out.track = word(0);
        out.row = word(4);
        if (out.track >= static_cast<std::uint32_t>(trackCount))
            return fail("track index " + std::to_string(out.track) + " was never asked for (" +
                        std::to_string(trackCount) + " tracks)");
    } else if (command == SyncMessage::SET_ROW) {
        out.row = word(0);
    }
    // Pause and save carry no row; only the other commands are held to the timeline's last row.
    if (command != SyncMessage::PAUSE && command != SyncMessage::SAVE && out.row > lastRow)
        return fail("row " + std::to_string(out.row) + " is past the last row of the timeline (" +
                    std::to_string(lastRow) + ")");
    if (command == SyncMessage::SET_KEY) {
        const std::uint32_t bits = word(8);
        // The 32 bits are copied into the float unchanged, as the field's bit pattern, not
        // converted as an integer.
        std::memcpy(&out.value, &bits, sizeof out.value);
        out.type = static_cast<unsigned char>(buffer[pos + 12]);
        if (!std::isfinite(out.value))
            return fail("the value of the key at row " + std::to_string(out.row) + " is not a finite number");
        if (out.type >= SyncNames::kEditorTypes)
            return fail("interpolation type " + std::to_string(out.type) + " is not one of the editor's four");
    } else if (command == SyncMessage::PAUSE) {
        // Any nonzero flag byte means paused.
        out.paused = buffer[pos] != 0;
    }
    pos += size;
    return MESSAGE;
}
