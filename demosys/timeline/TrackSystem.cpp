/*
 * Keeps the timeline's track groups twice: in a name-keyed map for lookup and saving, and in a
 * priority-sorted vector for drawing. createPrioritySystem copies the map into the sorted vector,
 * and prioritySanityCheck and swapTracks keep each stored priority equal to its position.
 * processSystem reads only the sorted vector, so that vector must be built before the first frame.
 * Each frame collects the active groups once, then runs three passes over them, so every effect's
 * predraw comes before any draw and every draw before any postdraw.
 */
#include "demosys/timeline/TrackSystem.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/FrameProfiler.h"

namespace {
// GL errors pending after one step of one group's effect (checking builds only).
int glErrorsAfter(const TrackGroup* g, const char* step) {
#ifdef KRV_GL_CHECK
    return KRVDemosys::glErrCount(g->getName() + ":" + step);
#else
    (void)g;
    (void)step;
    return 0;
#endif
}
}  // namespace

bool TrackSystem::checksGLErrors() {
#ifdef KRV_GL_CHECK
    return true;
#else
    return false;
#endif
}

TrackSystem::~TrackSystem() {
    // A group sits in both the map and the sorted list, and a replaced one may sit in both
    // replaced and sorted; the set drops these duplicates so no group is deleted twice.
    std::set<TrackGroup*> owned(replaced.begin(), replaced.end());
    owned.insert(sorted.begin(), sorted.end());
    for (auto& entry : groups)
        owned.insert(entry.second);
    for (TrackGroup* g : owned)
        delete g;
}

int TrackSystem::currentRowRate() {
    // The fallback equals the rowRate default, so code running before the track system exists sees
    // the same rate.
    return KRVDemosys::tracks ? KRVDemosys::tracks->getRowRate() : 20;
}

void TrackSystem::addTrackGroup(TrackGroup* g) {
    // For a new name operator[] inserts a null slot, so nothing is recorded as replaced; adding
    // the same pointer again also records nothing.
    TrackGroup*& slot = groups[g->getName()];
    if (slot && slot != g)
        replaced.push_back(slot);
    slot = g;
}

TrackGroup* TrackSystem::getTrackGroup(int i) const {
    if (i < 0 || i >= size())
        return nullptr;
    auto it = groups.begin();
    // Map iterators are bidirectional, so reaching entry i walks i steps; the range test above
    // keeps advance inside the map.
    std::advance(it, i);
    return it->second;
}

TrackGroup* TrackSystem::getTrackGroupByName(const std::string& name) const {
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : it->second;
}

int TrackSystem::countAllTracks() const {
    // Starts at the group count because each group also has its start/stop record; e.g. 3 groups
    // with 2 parameters each give 3 + 6 = 9, the entry count savePack writes to the index.
    int count = size();
    for (const auto& entry : groups)
        count += entry.second->getInterpolateTrackCount();
    return count;
}

int TrackSystem::priorityOf(const TrackGroup* g) {
    // A group without a start/stop track sorts as -1, ahead of every group with priority 0 or
    // more.
    return g->getStartStopTrack() ? g->getStartStopTrack()->getPriority() : -1;
}

void TrackSystem::setPriority(TrackGroup* g, int priority) {
    if (g->getStartStopTrack())
        g->getStartStopTrack()->setPriority(priority);
}

void TrackSystem::createPrioritySystem() {
    for (auto& entry : groups)
        sorted.push_back(entry.second);
    sortPrioritySystem();
    activeGroups.reserve(sorted.size());
}

void TrackSystem::rebuildPriorityOrder() {
    // Cleared first because createPrioritySystem appends; without this every group would appear
    // twice.
    sorted.clear();
    activeGroups.clear();
    createPrioritySystem();
    prioritySanityCheck();
}

void TrackSystem::sortPrioritySystem() {
    // Example: priorities [2a, -1, 2b] become [-1, 2a, 2b]; the second 2 never replaces the first
    // because only a strictly smaller value moves the choice.
    for (size_t i = 0; i < sorted.size(); ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (priorityOf(sorted[j]) < priorityOf(sorted[smallest]))
                smallest = j;
        std::swap(sorted[i], sorted[smallest]);
    }
}

void TrackSystem::prioritySanityCheck() {
    for (size_t i = 0; i < sorted.size(); ++i)
        setPriority(sorted[i], static_cast<int>(i));
}

void TrackSystem::swapTracks(int i, int j) {
    // Both values are read before the swap and written back by position, so the two groups trade
    // ranks; e.g. positions 1 and 3 still hold priorities 1 and 3 afterwards.
    const int pi = priorityOf(sorted[i]);
    const int pj = priorityOf(sorted[j]);
    std::swap(sorted[i], sorted[j]);
    setPriority(sorted[i], pi);
    setPriority(sorted[j], pj);
}

void TrackSystem::printPriority() const {
    for (const TrackGroup* g : sorted)
        std::cout << "Priority " << priorityOf(g) << " = " << g->getName() << std::endl;
}

bool TrackSystem::validateStartStopTracks() const {
    std::cout << "Validating StartStop track data." << std::endl;
    for (const TrackGroup* g : sorted) {
        if (g->getStartStopTrack() && !g->getStartStopTrack()->validateKeyframes()) {
            std::cout << "--> StartStop Track : " << g->getName() << " has keyframe mismatch" << std::endl;
            return false;
        }
    }
    return true;
}

void TrackSystem::processSystem(unsigned int time, unsigned int row, unsigned int frameTime) {
    // The capacity reserved in createPrioritySystem is kept by clear, so refilling reuses the same
    // storage.
    activeGroups.clear();
    for (TrackGroup* g : sorted)
        if (g->isActive(time, row))
            activeGroups.push_back(g);
    frameGLErrors = 0;
    for (TrackGroup* g : activeGroups) {
        if (g->effect) {
            FrameScope scope(g->getName().c_str());
            g->effect->predraw(time);
            frameGLErrors += glErrorsAfter(g, "predraw");
        }
    }
    for (TrackGroup* g : activeGroups) {
        if (g->effect) {
            FrameScope scope(g->getName().c_str());
            // The target is looked up for the current row, so one effect can draw into a different
            // framebuffer in each of its intervals.
            g->effect->draw(time, frameTime, g->getStartStopTrack()->getRenderTarget(row));
            frameGLErrors += glErrorsAfter(g, "draw");
        }
    }
    for (TrackGroup* g : activeGroups) {
        if (g->effect) {
            FrameScope scope(g->getName().c_str());
            g->effect->postdraw(time);
            frameGLErrors += glErrorsAfter(g, "postdraw");
        }
    }
    glErrors += frameGLErrors;
    // Counts frames, not errors: a frame with 5 errors adds 5 to glErrors but 1 to glErrorFrames.
    glErrorFrames += frameGLErrors > 0 ? 1 : 0;
}

bool TrackSystem::isEffectActive(const std::string& name) const {
    for (const TrackGroup* g : activeGroups)
        if (g->getName() == name)
            return true;
    return false;
}

void TrackSystem::fillTrack(TrackStartStop* t) {
    unsigned int row = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each gap is 1 to 10 rows, so rows strictly increase; even i gives type 1 (a start), odd
        // i type 0, so starts and stops alternate.
        row += 1 + static_cast<unsigned int>(std::rand() % 10);
        t->addKeyframe(new TrackStartStopKeyFrame(row, i % 2 == 0 ? 1 : 0));
    }
}
