#pragma once
#include <map>
#include <string>
#include <vector>

#include "demosys/sync/SyncTrack.h"

class TrackGroup;
class TrackInterpolate;
class TrackSystem;

// The timeline as a sync editor sees it (the track names of SyncNames), bound to a track system
// so that each key the editor sets or deletes changes that track system at once: a parameter key
// directly, an interval key by rebuilding the instance's start/stop track from its on/off tracks,
// a priority key by reordering the effects.
//
// On/off tracks read as steps: an interval starts at a key with a value other than 0 after the
// track was off, and ends at the next key of value 0, which is the interval's last row. Where two
// intervals of one instance meet or overlap, the later one starts after the earlier one's last
// row (an interval left empty is dropped). An instance's priority is the value of the first key
// of its priority track, rounded (0 without keys); equal priorities keep name order.
class SyncTimeline {
public:
    // The editor tracks of ts with their keys: per group in name order its priority track, one
    // on/off track per target of its intervals ("screen" when it has none) and its parameters in
    // list order.
    static std::vector<SyncTrack> describe(const TrackSystem& ts);

    // A new track system holding what the tracks hold (an editor's project brought in): its
    // instances and parameters in the order the tracks name them, priorities renumbered to their
    // rank. Null with error when a track name is none of SyncNames' forms.
    static TrackSystem* build(const std::vector<SyncTrack>& tracks, std::string& error);

    // Binds tracks to ts (which must outlive this). False with error when a track names an
    // instance or parameter that ts does not have.
    bool bind(TrackSystem& ts, std::vector<SyncTrack> tracks, std::string& error);

    int size() const { return static_cast<int>(tracks.size()); }
    const SyncTrack& track(int i) const { return tracks[static_cast<size_t>(i)]; }
    const std::vector<SyncTrack>& all() const { return tracks; }

    // Empties every track, here and in the track system (an editor that connects sends its keys
    // anew). The interpolation codes of the keys stay remembered: a key sent back at the same row
    // with the editor type ours shows as keeps our code (ease-in stays ease-in).
    void clear();
    // A key from the editor: row at most TrackSource::lastRow(), type 0..3.
    void setKey(int track, unsigned int row, float value, int type);
    void deleteKey(int track, unsigned int row);
    // What the latest change had to adjust (overlapping intervals), or empty.
    const std::string& getNotice() const { return notice; }

private:
    void applyIntervals(const std::string& instance);
    void applyPriorities();

    TrackSystem* system = nullptr;
    std::vector<SyncTrack> tracks;
    std::vector<TrackGroup*> groups;              // per track
    std::vector<TrackInterpolate*> parameters;    // per track, null for on/off and priority tracks
    std::vector<std::map<unsigned int, int>> remembered;  // per track: row -> our code
    std::map<TrackGroup*, int> boundPriorities;  // what groups without a priority track keep
    std::string notice;
};
