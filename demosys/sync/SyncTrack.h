#pragma once
#include <map>
#include <string>

#include "demosys/sync/SyncNames.h"

// One key as the editor holds it: its value, the editor's interpolation type (0..3) and our
// interpolation code behind it (ease-in and ease-out show as the editor's ramp and smooth).
struct SyncKey {
    float value = 0.0f;
    int type = 1;
    int code = 0;
};

// One editor track: its "group:track" name taken apart, and its keys by row.
struct SyncTrack {
    std::string name;
    SyncNames::Parsed what;
    std::map<unsigned int, SyncKey> keys;
};
