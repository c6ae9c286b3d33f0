/*
 * Connects a track system to the editor's view of it as named tracks of keys. describe reads a
 * track system into such tracks. build makes a new track system from tracks: it creates the groups
 * and parameters, binds a temporary view and replays every key through setKey. A bound view keeps,
 * per track, its group, its parameter track (or null) and the codes that clear remembers. setKey
 * and deleteKey edit a track's keys and then the track system at once: a parameter keyframe
 * directly, an instance's whole start/stop track through applyIntervals, or every priority through
 * applyPriorities. bind must succeed before clear, setKey or deleteKey are called, since they
 * index groups, parameters and remembered by track.
 */
#include "demosys/sync/SyncTimeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/timeline/TrackSystem.h"

namespace {
const char* const kFile = "demosys/sync/SyncTimeline";
// A stop above any unsigned int row. An open span therefore compares after every row, and lastStop
// == kOpen means nothing later can be placed.
const unsigned long long kOpen = ULLONG_MAX;

// One run of an on/off track, from start row through stop row inclusive. target points at that
// track's name inside tracks.
struct Span {
    unsigned int start;
    unsigned long long stop;  // kOpen: a start without a stop
    const std::string* target;
};

// The editor sees a step type, and our STEP code stays behind it. Used for priority and on/off
// keys, whose values hold until the next key.
SyncKey stepKey(float value) {
    SyncKey k;
    k.value = value;
    k.type = SyncNames::toEditor(TrackKeyFrameInterpolate::STEP);
    k.code = TrackKeyFrameInterpolate::STEP;
    return k;
}
}  // namespace

std::vector<SyncTrack> SyncTimeline::describe(const TrackSystem& ts) {
    std::vector<SyncTrack> out;
    for (int i = 0; i < ts.size(); ++i) {
        const TrackGroup* g = ts.getTrackGroup(i);
        const std::string& instance = g->getName();
        const TrackStartStop* ss = g->getStartStopTrack();
        SyncTrack priority;
        priority.name = SyncNames::priority(instance);
        priority.what = {SyncNames::PRIORITY, instance, ""};
        // The priority becomes one key at row 0; a group without a start/stop track shows priority
        // 0.
        priority.keys[0] = stepKey(static_cast<float>(ss ? ss->getPriority() : 0));
        out.push_back(priority);

        // This group's on/off tracks begin at firstOnOff, so the lambda matches only targets of
        // the current instance. A new target appends its track, in order of first use.
        const size_t firstOnOff = out.size();
        auto onOff = [&](const std::string& target) -> SyncTrack& {
            for (size_t t = firstOnOff; t < out.size(); ++t)
                if (out[t].what.name == target)
                    return out[t];
            SyncTrack track;
            track.name = SyncNames::intervals(instance, target);
            track.what = {SyncNames::INTERVALS, instance, target};
            out.push_back(track);
            return out.back();
        };
        const TrackStartStopKeyFrame* start = nullptr;
        if (ss)
            for (const auto& entry : ss->getKeyframes()) {
                // A start (type 1) writes 1 on its target's track. The next non-start writes 0 at
                // its own row on that same track, closing the interval: a start at 10 on 'a' and a
                // stop at 20 give 'a' the keys 10:1 and 20:0. A non-start without a pending start
                // is skipped.
                if (entry.second->type == 1) {
                    start = static_cast<const TrackStartStopKeyFrame*>(entry.second);
                    onOff(start->renderTargetName).keys[entry.first] = stepKey(1.0f);
                } else if (start) {
                    onOff(start->renderTargetName).keys[entry.first] = stepKey(0.0f);
                    start = nullptr;
                }
            }
        // A group without intervals still gets a keyless 'screen' track, so every instance has at
        // least one on/off track.
        if (out.size() == firstOnOff)
            onOff("screen");

        for (int p = 0; p < g->getInterpolateTrackCount(); ++p) {
            const TrackInterpolate* t = g->getInterpolateTrack(p);
            SyncTrack track;
            track.name = SyncNames::parameter(instance, t->getName());
            track.what = {SyncNames::PARAMETER, instance, t->getName()};
            for (const auto& entry : t->getKeyframes()) {
                const auto* k = static_cast<const TrackKeyFrameInterpolate*>(entry.second);
                // Each keyframe keeps our code next to the editor type it shows as.
                track.keys[entry.first] = {k->value, SyncNames::toEditor(k->interpolation), k->interpolation};
            }
            out.push_back(track);
        }
    }
    return out;
}

TrackSystem* SyncTimeline::build(const std::vector<SyncTrack>& tracks, std::string& error) {
    std::unique_ptr<TrackSystem> ts(new TrackSystem());
    // Groups are created in order of first mention, each with an empty start/stop track of
    // priority 0, and each parameter name is added once. bind then finds every instance and
    // parameter the tracks name.
    for (const SyncTrack& t : tracks) {
        TrackGroup* g = ts->getTrackGroupByName(t.what.instance);
        if (!g) {
            g = new TrackGroup(t.what.instance);
            g->setStartStopTrack(new TrackStartStop(0));
            ts->addTrackGroup(g);
        }
        if (t.what.kind == SyncNames::PARAMETER && !g->getInterpolateTrackByName(t.what.name))
            g->addInterpolateTrack(new TrackInterpolate(t.what.name));
    }
    // Bound with their keys, emptied (which remembers our codes behind them), then set key by key
    // as an editor would send them.
    SyncTimeline view;
    // On failure the unique_ptr frees the partly built system.
    if (!view.bind(*ts, tracks, error))
        return nullptr;
    // clear records every key's code in remembered and empties the keys. Each setKey below then
    // finds no key at its row and takes back the remembered code when the type still matches. The
    // view ends with this scope, and the caller owns the returned system.
    view.clear();
    for (size_t i = 0; i < tracks.size(); ++i)
        for (const auto& entry : tracks[i].keys)
            view.setKey(static_cast<int>(i), entry.first, entry.second.value, entry.second.type);
    return ts.release();
}

bool SyncTimeline::bind(TrackSystem& ts, std::vector<SyncTrack> list, std::string& error) {
    std::vector<TrackGroup*> boundGroups;
    std::vector<TrackInterpolate*> boundParameters;
    // All tracks are checked before any member changes, so a failed bind leaves the previous
    // binding in place.
    for (const SyncTrack& t : list) {
        TrackGroup* g = ts.getTrackGroupByName(t.what.instance);
        if (!g) {
            error = "track '" + t.name + "': no effect instance '" + t.what.instance + "'";
            return false;
        }
        TrackInterpolate* p = nullptr;
        // Only parameter tracks need a matching TrackInterpolate; on/off and priority tracks bind
        // to the group with a null parameter.
        if (t.what.kind == SyncNames::PARAMETER && !(p = g->getInterpolateTrackByName(t.what.name))) {
            error = "track '" + t.name + "': effect instance '" + t.what.instance + "' has no parameter '" +
                    t.what.name + "'";
            return false;
        }
        boundGroups.push_back(g);
        boundParameters.push_back(p);
    }
    system = &ts;
    tracks = std::move(list);
    groups = std::move(boundGroups);
    parameters = std::move(boundParameters);
    // Remembered codes start empty for each track; only clear fills them.
    remembered.assign(tracks.size(), {});
    boundPriorities.clear();
    // Snapshot of every group's priority at bind time. applyPriorities restores it first, so
    // groups without a priority track keep it.
    for (int i = 0; i < ts.size(); ++i) {
        const TrackStartStop* ss = ts.getTrackGroup(i)->getStartStopTrack();
        boundPriorities[ts.getTrackGroup(i)] = ss ? ss->getPriority() : 0;
    }
    return true;
}

void SyncTimeline::clear() {
    notice.clear();
    std::vector<std::string> instances;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Codes are recorded per row before the keys go. Rows remembered earlier but absent now
        // stay remembered.
        for (const auto& entry : tracks[i].keys)
            remembered[i][entry.first] = entry.second.code;
        tracks[i].keys.clear();
        if (TrackInterpolate* p = parameters[i]) {
            // Rows are collected first because deleteKeyframe erases from the map being walked.
            std::vector<unsigned int> rows;
            for (const auto& entry : p->getKeyframes())
                rows.push_back(entry.first);
            for (unsigned int row : rows)
                p->deleteKeyframe(row);
        }
        if (tracks[i].what.kind == SyncNames::INTERVALS)
            instances.push_back(tracks[i].what.instance);
    }
    // unique drops only adjacent repeats; describe lists a group's on/off tracks together. A
    // repeated instance that is not adjacent is just rebuilt again to the same result.
    instances.erase(std::unique(instances.begin(), instances.end()), instances.end());
    // With no keys left, each instance's start/stop track is rebuilt without intervals, and each
    // priority track gives 0.
    for (const std::string& instance : instances)
        applyIntervals(instance);
    applyPriorities();
}

void SyncTimeline::setKey(int index, unsigned int row, float value, int type) {
    KRV_ASSERT(index >= 0 && index < size() && type >= 0 && type < SyncNames::kEditorTypes, kFile);
    notice.clear();
    const size_t i = static_cast<size_t>(index);
    SyncTrack& t = tracks[i];
    // A key already at row whose code shows as type keeps its code. Otherwise, with no key at row,
    // a remembered code that shows as type is taken back; otherwise the editor type's own code is
    // used. So an ease-in remembered at row 8 and sent back at row 8 with the type it shows as
    // stays ease-in, while any other type gets that type's code.
    int code = SyncNames::fromEditor(type);
    auto now = t.keys.find(row);
    auto before = remembered[i].find(row);
    if (now != t.keys.end() && SyncNames::toEditor(now->second.code) == type)
        code = now->second.code;
    else if (now == t.keys.end() && before != remembered[i].end() && SyncNames::toEditor(before->second) == type)
        code = before->second;
    t.keys[row] = {value, type, code};
    switch (t.what.kind) {
    // addKeyframe frees any keyframe already at row. parameters[i] is non-null here because bind
    // found it for every parameter track.
    case SyncNames::PARAMETER: parameters[i]->addKeyframe(new TrackKeyFrameInterpolate(row, code, value)); break;
    // An on/off key rebuilds every interval of its instance, since the spans of all its on/off
    // tracks are checked against each other.
    case SyncNames::INTERVALS: applyIntervals(t.what.instance); break;
    case SyncNames::PRIORITY: applyPriorities(); break;
    }
}

void SyncTimeline::deleteKey(int index, unsigned int row) {
    KRV_ASSERT(index >= 0 && index < size(), kFile);
    notice.clear();
    const size_t i = static_cast<size_t>(index);
    SyncTrack& t = tracks[i];
    // No key at row: nothing changes, the track system included.
    if (!t.keys.erase(row))
        return;
    switch (t.what.kind) {
    case SyncNames::PARAMETER:
        // Checked first because deleteKeyframe, with no key at row, would free the key before row.
        if (parameters[i]->getKeyframe(row))
            parameters[i]->deleteKeyframe(row);
        break;
    case SyncNames::INTERVALS: applyIntervals(t.what.instance); break;
    case SyncNames::PRIORITY: applyPriorities(); break;
    }
}

void SyncTimeline::applyIntervals(const std::string& instance) {
    std::vector<Span> spans;
    TrackGroup* group = nullptr;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SyncTrack& t = tracks[i];
        if (t.what.kind != SyncNames::INTERVALS || t.what.instance != instance)
            continue;
        group = groups[i];
        bool on = false;
        unsigned int start = 0;
        // Keys read as steps. A non-zero key after off starts a span, a zero key after on ends it
        // at its own row, and repeats change nothing. For example, 10:1, 15:2, 20:0, 30:1 gives
        // 10..20 and 30..open.
        for (const auto& entry : t.keys) {
            const bool lit = entry.second.value != 0.0f;
            if (lit && !on)
                start = entry.first;
            else if (!lit && on)
                spans.push_back({start, entry.first, &t.what.name});
            on = lit;
        }
        if (on)
            spans.push_back({start, kOpen, &t.what.name});
    }
    // No on/off track of this instance is bound, so its start/stop track stays as it is.
    if (!group)
        return;
    // stable_sort keeps track order among spans that start on the same row.
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });

    const TrackStartStop* old = group->getStartStopTrack();
    // The rebuilt track keeps the old priority and flag (the flag is true without an old track).
    // old is read here because setStartStopTrack frees it.
    std::unique_ptr<TrackStartStop> rebuilt(new TrackStartStop(old ? old->getPriority() : 0));
    rebuilt->setFlag(old ? old->getFlag() : true);
    DataFBOPool* pool = KRVDemosys::fboDataPool;
    bool used = false;
    unsigned long long lastStop = 0;
    for (const Span& span : spans) {
        unsigned long long start = span.start;
        // A span starting at or before the previous last row is pushed past it. After 10..20, a
        // span 15..25 becomes 21..25, and a span 15..20 becomes empty and is dropped; after an
        // open span nothing later fits.
        if (used && start <= lastStop) {
            notice = "intervals of '" + instance + "' overlap at row " + std::to_string(span.start) +
                     ": the later one starts after the earlier one";
            if (lastStop == kOpen)
                break;
            start = lastStop + 1;
        }
        if (span.stop <= start)
            continue;
        // Type 1 marks a start keyframe; type 0 below marks its stop.
        auto* s = new TrackStartStopKeyFrame(static_cast<unsigned int>(start), 1);
        // As the pack loader does: a name the framebuffer pool lacks is the window.
        if (*span.target != "screen" && (!pool || pool->exists(*span.target))) {
            s->renderTargetName = *span.target;
            s->renderTarget = pool ? pool->getFBO(*span.target) : nullptr;
        }
        rebuilt->addKeyframe(s);
        // An open span gets no stop keyframe, so it runs past every later row.
        if (span.stop != kOpen)
            rebuilt->addKeyframe(new TrackStartStopKeyFrame(static_cast<unsigned int>(span.stop), 0));
        used = true;
        lastStop = span.stop;
    }
    group->setStartStopTrack(rebuilt.release());
}

void SyncTimeline::applyPriorities() {
    // Each group first gets back its priority from bind time; then each priority track overrides
    // its own group.
    for (const auto& entry : boundPriorities)
        if (TrackStartStop* ss = entry.first->getStartStopTrack())
            ss->setPriority(entry.second);
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SyncTrack& t = tracks[i];
        if (t.what.kind != SyncNames::PRIORITY || !groups[i]->getStartStopTrack())
            continue;
        // Only the first (lowest-row) key counts. NaN and infinities become 0, and the rounded
        // value is clamped to the int range: 2.6 gives 3, and -1e12 gives INT_MIN.
        const double first = t.keys.empty() ? 0.0 : t.keys.begin()->second.value;
        const double value = std::isfinite(first) ? std::round(first) : 0.0;
        groups[i]->getStartStopTrack()->setPriority(static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX))));
    }
    system->rebuildPriorityOrder();
}
