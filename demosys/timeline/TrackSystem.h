#pragma once
#include <map>
#include <string>
#include <vector>

#include "demosys/timeline/TrackGroup.h"

// The timeline: one track group per effect instance, ordered by priority, and the per-frame pass
// that calls the active effects. The single instance lives in KRVDemosys::tracks and owns its
// groups (each group once, also one replaced under its name).
class TrackSystem {
public:
    TrackSystem() = default;
    ~TrackSystem();
    TrackSystem(const TrackSystem&) = delete;
    TrackSystem& operator=(const TrackSystem&) = delete;

    void setRowRate(int rate) { rowRate = rate; }
    int getRowRate() const { return rowRate; }
    // Rows per second of KRVDemosys::tracks, or 20 while there is none.
    static int currentRowRate();

    // Takes ownership; a group of the same name is replaced in the name map.
    void addTrackGroup(TrackGroup* g);
    int size() const { return static_cast<int>(groups.size()); }
    // i-th group in name order, null when out of range.
    TrackGroup* getTrackGroup(int i) const;
    // Null for an unknown name; never adds an entry.
    TrackGroup* getTrackGroupByName(const std::string& name) const;
    int getSortedTrackGroupCount() const { return static_cast<int>(sorted.size()); }
    TrackGroup* getSortedTrackGroup(int i) const { return sorted[i]; }
    // Groups plus all their parameter tracks.
    int countAllTracks() const;

    // Appends every group in name order to the priority list, then sorts it.
    void createPrioritySystem();
    // Builds the priority list afresh from the groups' current priorities (after their start/stop
    // tracks were replaced), then renumbers them 0..n-1.
    void rebuildPriorityOrder();
    // Selection sort by ascending priority; ties keep the first found (strict less-than).
    void sortPrioritySystem();
    // Renumbers priorities to the sorted positions 0..n-1.
    void prioritySanityCheck();
    // Exchanges the groups at sorted positions i and j; priorities stay with the positions.
    void swapTracks(int i, int j);
    void printPriority() const;

    bool validateStartStopTracks() const;
    bool validateInterpolateTracks() const { return true; }

    // Once per frame: predraw, then draw into each interval's target, then postdraw, each pass
    // over the groups active at row in priority order. Allocates nothing after the first frame.
    // Each step is timed under the instance's name when a FrameProfiler is current.
    void processSystem(unsigned int time, unsigned int row, unsigned int frameTime);
    // Whether the group of that name was active in the latest processSystem call.
    bool isEffectActive(const std::string& name) const;

    // A checking build (CMake -DKRV_GL_CHECK=ON) looks for GL errors after each active effect's
    // predraw, draw and postdraw, prints them under the instance's name ("glow_effect:draw") and
    // counts them; other builds skip the glGetError round trips and count nothing.
    static bool checksGLErrors();
    int getFrameGLErrors() const { return frameGLErrors; }  // in the latest processSystem call
    int getGLErrors() const { return glErrors; }             // since construction
    int getGLErrorFrames() const { return glErrorFrames; }   // frames with any

    // Test data: 1000 alternating start/stop keyframes at random gaps of 1..10 rows.
    static void fillTrack(TrackStartStop* t);

private:
    static int priorityOf(const TrackGroup* g);
    static void setPriority(TrackGroup* g, int priority);

    std::map<std::string, TrackGroup*> groups;
    std::vector<TrackGroup*> sorted;
    // The latest frame's active groups, in priority order. Replaces a name-keyed map of effects so
    // that refilling it every frame needs no allocation.
    std::vector<TrackGroup*> activeGroups;
    std::vector<TrackGroup*> replaced;  // groups displaced from the name map, still owned
    int rowRate = 20;
    int frameGLErrors = 0;
    int glErrors = 0;
    int glErrorFrames = 0;
};
