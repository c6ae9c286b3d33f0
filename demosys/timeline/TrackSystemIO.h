#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Effect;
class File;
class TrackInterpolate;
class TrackStartStop;
class TrackSystem;

// Builds the track system from stored timeline data and writes it back. Formats (little-endian):
//   start/stop record: int priority, int count, count x (int row, int type, [string target if type 1])
//   parameter record:  int count, count x (int row, int interpolation, float value)
//   "index.list":      int entries, entries x (string key, int offset into "track.data")
//   keys:              "<instance>.track" and "<instance>.<param>.track"; loose files use the key
//                      as file name; "track.properties" keeps one flag per group.
// Strings end with a zero byte; an empty target string stands for the window ("screen").
//
// Start keyframe targets are resolved against KRVDemosys::fboDataPool: a name the pool does not
// hold becomes "screen". Without a pool (offline tools) names are kept as stored and unresolved.
//
// Stored data is checked while it is read: a missing file, an offset past the end, a count larger
// than the data or a record cut short makes the load return null with getErrorMessage() naming the
// file and the fault; nothing is read out of bounds.
class TrackSystemIO {
public:
    explicit TrackSystemIO(std::string directory);
    ~TrackSystemIO();

    // A new track system from the pack; the i-th name belongs to the i-th effect, whose own
    // parameter tracks are filled in place and handed to its group. An absent key gives a
    // placeholder start/stop track (priority -1, never active) or a parameter without keyframes.
    // On failure no effect track changes hands.
    TrackSystem* loadPack(std::vector<std::string>& names, std::vector<Effect*>& effects);
    // Reads the pack again into an existing track system (a timeline rebuilt while the show runs):
    // every group gets its start/stop track and its parameters' keyframes from the pack, the
    // parameter track objects staying the effects' own, and the priority order is rebuilt. All is
    // read and the start/stop tracks validated before anything changes: on failure (false, with
    // the message) the track system is as it was.
    bool reloadPack(TrackSystem* ts);
    // The same from loose files.
    TrackSystem* load(std::vector<std::string>& names, std::vector<Effect*>& effects);
    // Write the pack or the loose files; false with a message when a file cannot be written.
    bool savePack(TrackSystem* ts);
    bool save(TrackSystem* ts);
    // "track.properties" for KRVDemosys::tracks. A missing file loads nothing.
    bool loadStateData();
    bool saveStateData();

    // The index entries in stored order (the key order of the tools' source form).
    bool readIndex(std::vector<std::pair<std::string, unsigned int>>& entries);

    // One record at the file's read position; null / false when it runs past the end. A null
    // start/stop track is written as the placeholder (priority -1, no keyframes).
    TrackStartStop* loadStartStopTrack(File* file, std::string instance);
    bool loadInterpolateTrack(File* file, std::string instance, TrackInterpolate* track);
    void saveStartStopTrack(File* file, TrackStartStop* track);
    void saveInterpolateTrack(File* file, TrackInterpolate* track);

    const std::string& getErrorMessage() const { return errorMessage; }
    void setVerbose(bool v) { verbose = v; }
    // The path of one file of the directory.
    std::string path(const std::string& name) const;

private:
    // Positions the record stored under key: file is null when there is none. False on a fault.
    using Locate = bool (TrackSystemIO::*)(const std::string& key, File*& file);
    TrackSystem* build(std::vector<std::string>& names, std::vector<Effect*>& effects, Locate locate);
    bool packRecord(const std::string& key, File*& file);
    // Reads "index.list" into offsets and opens "track.data" into data.
    bool openPack();
    bool looseRecord(const std::string& key, File*& file);
    // Checks that count records of at least recordSize bytes fit after the read position; the
    // message names the kind of file ("Track index") and what holds the count.
    bool countFits(File* file, int count, unsigned int recordSize, const std::string& kind, const std::string& what);
    bool fail(const std::string& message);

    std::string directory;
    bool verbose = false;
    std::string errorMessage;
    // While loading: the pack's data file and offsets by key, or the current loose file.
    std::unique_ptr<File> data;
    std::map<std::string, unsigned int> offsets;
};
