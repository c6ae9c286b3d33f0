/*
 * Builds and takes apart editor track names, and maps interpolation codes between the demo and the
 * editor. The three builders join the instance and a suffix with a colon; parse() splits a name at
 * its first colon and reverses them.
 */
#include "demosys/sync/SyncNames.h"

#include "demosys/timeline/TrackKeyFrameInterpolate.h"
#include "demosys/timeline/TrackSource.h"

namespace {
const char* const kOn = ".on@";
const char* const kPriority = ".priority";
}  // namespace

std::string SyncNames::parameter(const std::string& instance, const std::string& param) {
    return instance + ":" + param;
}

std::string SyncNames::intervals(const std::string& instance, const std::string& target) {
    return instance + ":" + kOn + target;
}

std::string SyncNames::priority(const std::string& instance) { return instance + ":" + kPriority; }

bool SyncNames::parse(const std::string& trackName, Parsed& out, std::string& error) {
    const size_t colon = trackName.find(':');
    if (colon == std::string::npos || !TrackSource::isName(trackName.substr(0, colon))) {
        error = "track '" + trackName + "' is not <instance>:<parameter>, <instance>:.on@<target> or <instance>:.priority";
        return false;
    }
    out.instance = trackName.substr(0, colon);
    const std::string rest = trackName.substr(colon + 1);
    const std::string on = kOn;
    // Checks run in a fixed order: '.priority' exactly, then the '.on@' prefix with a valid
    // target, then a plain parameter name; a name that fails all three is refused.
    if (rest == kPriority) {
        out.kind = PRIORITY;
        out.name.clear();
    } else if (rest.compare(0, on.size(), on) == 0 && TrackSource::isTarget(rest.substr(on.size()))) {
        out.kind = INTERVALS;
        out.name = rest.substr(on.size());
    } else if (TrackSource::isName(rest)) {
        out.kind = PARAMETER;
        out.name = rest;
    } else {
        error = "track '" + trackName + "' is not <instance>:<parameter>, <instance>:.on@<target> or <instance>:.priority";
        return false;
    }
    return true;
}

int SyncNames::toEditor(int code) {
    switch (code) {
    // Several of our codes share one editor type; for example, EASE_IN shows as 3, which
    // fromEditor turns back into RAMP. Only the project file's extra attribute keeps the exact
    // code.
    case TrackKeyFrameInterpolate::STEP: return 0;
    case TrackKeyFrameInterpolate::SMOOTH:
    case TrackKeyFrameInterpolate::EASE_OUT: return 2;
    case TrackKeyFrameInterpolate::RAMP:
    case TrackKeyFrameInterpolate::EASE_IN: return 3;
    default: return 1;
    }
}

int SyncNames::fromEditor(int type) {
    static const int codes[kEditorTypes] = {TrackKeyFrameInterpolate::STEP, TrackKeyFrameInterpolate::LINEAR,
                                            TrackKeyFrameInterpolate::SMOOTH, TrackKeyFrameInterpolate::RAMP};
    // A type outside 0..3 falls back to linear instead of indexing past the table.
    return type >= 0 && type < kEditorTypes ? codes[type] : TrackKeyFrameInterpolate::LINEAR;
}
