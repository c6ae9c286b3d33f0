/*
 * Stores keyframes in a map keyed by row and owns each pointer. Interval queries read the map as
 * alternating start (type 1) and stop (type 0) marks, with the stop row still inside its interval.
 * Most queries use lower_bound: the first keyframe at or after a row tells whether that row lies
 * inside an interval. Derived tracks reuse the map and eraseAndFree.
 */
#include "demosys/timeline/Track.h"

#include <iostream>
#include <iterator>

Track::~Track() {
    for (auto& entry : keyframes)
        delete entry.second;
}

void Track::addKeyframe(TrackKeyFrame* k) {
    // operator[] creates a null slot for a new row. A different keyframe already there is freed,
    // and adding the same pointer twice keeps it.
    TrackKeyFrame*& slot = keyframes[k->row];
    if (slot != k)
        delete slot;
    slot = k;
}

void Track::insertInterval(TrackKeyFrame* start, TrackKeyFrame* stop) {
    addKeyframe(start);
    addKeyframe(stop);
}

void Track::moveRow(unsigned int from, unsigned int to) {
    if (from == to)
        return;
    auto it = keyframes.find(from);
    if (it == keyframes.end())
        return;
    TrackKeyFrame* k = it->second;
    // Erased before re-adding, so addKeyframe at to frees any keyframe already there and not k
    // itself.
    keyframes.erase(it);
    k->row = to;
    addKeyframe(k);
    std::cout << "Moved row from " << from << " to " << to << std::endl;
}

TrackKeyFrame* Track::getKeyframe(unsigned int row) const {
    auto it = keyframes.find(row);
    return it == keyframes.end() ? nullptr : it->second;
}

bool Track::rowExists(unsigned int row) const {
    return keyframes.count(row) != 0;
}

bool Track::rowIsStartKeyFrame(unsigned int row) const {
    const TrackKeyFrame* k = getKeyframe(row);
    return k && k->type == 1;
}

int Track::nextKeyframe(unsigned int row) const {
    auto it = keyframes.upper_bound(row);
    return it == keyframes.end() ? -1 : static_cast<int>(it->first);
}

int Track::prevKeyframe(unsigned int row) const {
    auto it = keyframes.lower_bound(row);
    return it == keyframes.begin() ? -1 : static_cast<int>(std::prev(it)->first);
}

bool Track::rangeEmpty(unsigned int a, unsigned int b) const {
    auto it = keyframes.lower_bound(a);
    return it == keyframes.end() || it->first > b;
}

bool Track::insideInterval(unsigned int row) const {
    auto it = keyframes.lower_bound(row);
    if (it == keyframes.end())
        return false;
    // A row is inside when the first keyframe at or after it is a stop, or when any keyframe lies
    // exactly at it. With a start at 10 and a stop at 20, rows 10..20 are inside, and rows 5 and
    // 21 are not.
    return it->first == row || it->second->type == 0;
}

bool Track::isActive(unsigned int /*time*/, unsigned int row) const {
    auto it = keyframes.lower_bound(row);
    if (it == keyframes.end())
        return false;
    // Active when the next keyframe at or after row is not a start, or is a start exactly at row.
    return it->second->type != 1 || it->first == row;
}

void Track::eraseAndFree(KeyFrameMap::iterator it) {
    delete it->second;
    keyframes.erase(it);
}

void Track::deleteInterval(unsigned int row) {
    auto it = keyframes.lower_bound(row);
    if (it == keyframes.end())
        return;
    KeyFrameMap::iterator partner;
    // A start counts only when it is exactly at row, and it pairs with the keyframe after it; any
    // other keyframe pairs with the one before it. With 10..20, rows 10, 15 and 20 each free both
    // keyframes, while row 5 frees nothing.
    if (it->second->type == 1) {
        if (it->first != row)
            return;
        partner = std::next(it);
    } else {
        // A stop as the very first keyframe has no start to go with it.
        partner = it == keyframes.begin() ? keyframes.end() : std::prev(it);
    }
    // The partner goes first; erasing another map element leaves it valid.
    if (partner != keyframes.end())
        eraseAndFree(partner);
    eraseAndFree(it);
}

void Track::fetchKeyFrameVector(std::vector<TrackKeyFrame*>& out) const {
    for (const auto& entry : keyframes)
        out.push_back(entry.second);
}

void Track::getKeyFrameRange(unsigned int first, unsigned int last, std::vector<TrackKeyFrame*>& out) {
    auto it = keyframes.lower_bound(first);
    if (it == keyframes.end())
        return;
    // A first keyframe that is a stop closes an interval begun before first, so its start is
    // included. After the loop, a trailing stop closes an interval running past last. For example,
    // 10..20 with first 15 and last 17 gives 10 and 20.
    if (it->second->type == 0 && it != keyframes.begin())
        --it;
    for (; it != keyframes.end() && it->first <= last; ++it)
        out.push_back(it->second);
    if (it != keyframes.end() && it->second->type == 0)
        out.push_back(it->second);
}

bool Track::validateKeyframes() {
    bool expectStart = true;
    for (const auto& entry : keyframes) {
        const TrackKeyFrame* k = entry.second;
        // The first keyframe that breaks the alternation ends the check, including a stop in first
        // place.
        if (k->type != (expectStart ? 1 : 0)) {
            std::cout << "--> row = " << entry.first << ", row=" << k->row << ", type = " << k->type << std::endl;
            std::cout << (expectStart ? "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A START KEYFRAME!"
                                      : "--> PREVIOUS LINE IS CORRUPT BECAUSE IT'S NOT TAGGED AS A STOP KEYFRAME!")
                      << std::endl;
            return false;
        }
        expectStart = !expectStart;
    }
    return true;
}
