#pragma once
#include <string>
#include <vector>

#include "demosys/sync/SyncTrack.h"

// The sync editor's XML project file: a "tracks" element holding one "track" per name, each with
// its keys ("row", "value", "interpolation" 0..3). Keys whose interpolation the editor lacks
// (ease-in, ease-out, codes of our own) carry our code in an extra "demoInterpolation" attribute;
// it counts only while the editor's type is still the one that code shows as. Values are written
// so that they read back as the same float.
class SyncProjectFile {
public:
    SyncProjectFile() = delete;

    static std::string write(const std::vector<SyncTrack>& tracks);
    // The tracks of a project file (named file in messages). Elements other than tracks, track
    // and key are skipped. False with error "file:line: what is wrong" on malformed XML, a track
    // name none of SyncNames' forms, a repeated track or key row, or a bad attribute.
    static bool read(const std::string& text, const std::string& file, std::vector<SyncTrack>& tracks,
                     std::string& error);
};
