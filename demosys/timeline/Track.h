#pragma once
#include <map>
#include <vector>

#include "demosys/timeline/TrackKeyFrame.h"

// An ordered set of keyframes keyed by row, at most one per row. The track owns its keyframes and
// frees them when destroyed; a keyframe replaced by addKeyframe or moveRow is freed at once.
// The interval operations (isActive, insideInterval, deleteInterval, getKeyFrameRange,
// validateKeyframes) read the keyframes as alternating start (type 1) and stop (type 0) marks.
class Track {
public:
    using KeyFrameMap = std::map<unsigned int, TrackKeyFrame*>;

    Track() = default;
    virtual ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Appends the keyframes of every interval overlapping rows first..last, each interval whole.
    virtual void getKeyFrameRange(unsigned int first, unsigned int last, std::vector<TrackKeyFrame*>& out);
    // Expects start, stop, start, ... in row order; prints the first mismatch and returns false.
    virtual bool validateKeyframes();

    // Takes ownership of k, stored under k->row.
    void addKeyframe(TrackKeyFrame* k);
    void insertInterval(TrackKeyFrame* start, TrackKeyFrame* stop);
    void moveRow(unsigned int from, unsigned int to);

    TrackKeyFrame* getKeyframe(unsigned int row) const;
    bool rowExists(unsigned int row) const;
    bool rowIsStartKeyFrame(unsigned int row) const;
    int nextKeyframe(unsigned int row) const;  // first row strictly after, or -1
    int prevKeyframe(unsigned int row) const;  // last row strictly before, or -1
    bool rangeEmpty(unsigned int a, unsigned int b) const;
    bool insideInterval(unsigned int row) const;
    // Start row through stop row inclusive; time is not used.
    bool isActive(unsigned int time, unsigned int row) const;
    // Removes and frees the interval that contains row (start and stop).
    void deleteInterval(unsigned int row);
    void fetchKeyFrameVector(std::vector<TrackKeyFrame*>& out) const;

    const KeyFrameMap& getKeyframes() const { return keyframes; }
    // Exchanges all keyframes with `other` (a track read aside replaces this one's keys in place).
    void swapKeyframes(Track& other) { keyframes.swap(other.keyframes); }
    int getKeyframeCount() const { return static_cast<int>(keyframes.size()); }

protected:
    void eraseAndFree(KeyFrameMap::iterator it);

    KeyFrameMap keyframes;
};
