/*
 * Owns an instance's start/stop track and parameter tracks and frees them on destruction. It also
 * turns a global time into the time since the current interval began.
 */
#include "demosys/timeline/TrackGroup.h"

#include "demosys/timeline/TrackSystem.h"

TrackGroup::~TrackGroup() {
    delete startStop;
    for (TrackInterpolate* t : tracks)
        delete t;
}

void TrackGroup::setStartStopTrack(TrackStartStop* t) {
    // Setting the same track again must not free it.
    if (t != startStop)
        delete startStop;
    startStop = t;
}

void TrackGroup::addInterpolateTrack(TrackInterpolate* t) {
    tracksByName[t->getName()] = t;
    // tracksByName is only an index. The destructor frees the list, so a repeated name is still
    // freed.
    tracks.push_back(t);
}

TrackInterpolate* TrackGroup::getInterpolateTrackByName(const std::string& trackName) const {
    auto it = tracksByName.find(trackName);
    return it == tracksByName.end() ? nullptr : it->second;
}

bool TrackGroup::isActive(unsigned int time, unsigned int row) const {
    return startStop && startStop->isActive(time, row);
}

unsigned int TrackGroup::getLocalTime(unsigned int row, unsigned int time) const {
    // Milliseconds per row use integer division. At 20 rows per second that is 50, so a start row
    // of 40 is 2000 ms, and time 2500 gives 500; times before the start give 0.
    const unsigned int msPerRow = static_cast<unsigned int>(1000 / TrackSystem::currentRowRate());
    const unsigned int start = startStop ? startStop->getStartRow(static_cast<int>(row)) * msPerRow : 0;
    return time > start ? time - start : 0;
}
