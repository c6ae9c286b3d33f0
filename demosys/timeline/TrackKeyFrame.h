#pragma once

// One keyframe of a track: its row and, on start/stop tracks, its kind (1 start, 0 stop).
// A track owns its keyframes and frees them through this base, hence the virtual destructor.
class TrackKeyFrame {
public:
    TrackKeyFrame() = default;
    TrackKeyFrame(unsigned int row, int type) : row(row), type(type) {}
    virtual ~TrackKeyFrame() = default;

    unsigned int row = 0;
    int type = 0;
};
