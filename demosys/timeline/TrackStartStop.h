#pragma once
#include "demosys/timeline/Track.h"
#include "demosys/timeline/TrackStartStopKeyFrame.h"

class FBO;

// The start/stop track of one effect instance: intervals of rows during which the effect draws,
// each naming the framebuffer it renders into, and the effect's drawing priority (lower draws
// earlier). Keyframes added to it must be TrackStartStopKeyFrame.
class TrackStartStop : public Track {
public:
    explicit TrackStartStop(int priority) : priority(priority) {}

    // Target of the interval holding row (start and stop rows included); null for the window or
    // outside every interval.
    FBO* getRenderTarget(unsigned int row) const;
    // Start row of the interval holding row, the stop row counting as outside; 0 outside.
    unsigned int getStartRow(int row) const;

    int getPriority() const { return priority; }
    void setPriority(int p) { priority = p; }
    // Kept in the properties file only; playback does not read it.
    bool getFlag() const { return flag; }
    void setFlag(bool f) { flag = f; }

private:
    int priority;
    bool flag = true;
};
