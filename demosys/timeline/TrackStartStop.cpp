/*
 * Answers row queries on the start/stop keyframe map from the neighbouring keyframe.
 * getRenderTarget takes the first keyframe at or after the row: a start counts only on its own
 * row, a stop hands back the target of the keyframe before it; getStartRow does likewise from the
 * first keyframe after the row.
 */
#include "demosys/timeline/TrackStartStop.h"

#include <iterator>

FBO* TrackStartStop::getRenderTarget(unsigned int row) const {
    auto it = keyframes.lower_bound(row);
    if (it == keyframes.end())
        return nullptr;
    if (it->second->type == 1)
        return it->first == row ? static_cast<TrackStartStopKeyFrame*>(it->second)->renderTarget : nullptr;
    if (it == keyframes.begin())
        return nullptr;
    return static_cast<TrackStartStopKeyFrame*>(std::prev(it)->second)->renderTarget;
}

unsigned int TrackStartStop::getStartRow(int row) const {
    auto it = keyframes.upper_bound(static_cast<unsigned int>(row));
    if (it == keyframes.end() || it->second->type == 1 || it == keyframes.begin())
        return 0;
    return std::prev(it)->first;
}
