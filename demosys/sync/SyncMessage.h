#pragma once
#include <cstdint>

// One message of a sync editor to the demo. On the wire: a command byte, then big-endian fields:
//   0 set key     track u32, row u32, value f32, interpolation u8
//   1 delete key  track u32, row u32
//   3 set row     row u32
//   4 pause       flag u8
//   5 save        (nothing)
// The demo itself sends 2 (get track: name length u32, name bytes) and 3 (its row).
struct SyncMessage {
    enum Command : std::uint8_t { SET_KEY = 0, DELETE_KEY = 1, GET_TRACK = 2, SET_ROW = 3, PAUSE = 4, SAVE = 5 };

    Command command = SET_ROW;
    std::uint32_t track = 0;
    std::uint32_t row = 0;
    float value = 0.0f;
    int type = 0;
    bool paused = false;
};
