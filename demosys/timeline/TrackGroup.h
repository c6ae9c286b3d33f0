#pragma once
#include <map>
#include <string>
#include <vector>

#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timeline/TrackStartStop.h"

class Effect;

// The tracks of one effect instance: its start/stop track and its parameter tracks. The group owns
// all of them (the parameter tracks are the effect's own objects, handed over at load time); the
// effect is not owned (the effect pool owns it).
class TrackGroup {
public:
    explicit TrackGroup(std::string name) : name(std::move(name)) {}
    ~TrackGroup();
    TrackGroup(const TrackGroup&) = delete;
    TrackGroup& operator=(const TrackGroup&) = delete;

    // Takes ownership; a previous start/stop track is freed.
    void setStartStopTrack(TrackStartStop* t);
    TrackStartStop* getStartStopTrack() const { return startStop; }
    // Takes ownership; the by-name entry of an equal name is replaced, the list always grows.
    void addInterpolateTrack(TrackInterpolate* t);
    TrackInterpolate* getInterpolateTrack(int i) const { return tracks[i]; }
    int getInterpolateTrackCount() const { return static_cast<int>(tracks.size()); }
    TrackInterpolate* getInterpolateTrackByName(const std::string& trackName) const;
    const std::string& getName() const { return name; }

    // Whether the start/stop track covers row (false without one).
    bool isActive(unsigned int time, unsigned int row) const;
    // Milliseconds since the start of the interval holding row, at the global row rate.
    unsigned int getLocalTime(unsigned int row, unsigned int time) const;

    Effect* effect = nullptr;

private:
    TrackStartStop* startStop = nullptr;
    std::map<std::string, TrackInterpolate*> tracksByName;
    std::vector<TrackInterpolate*> tracks;
    std::string name;
};
