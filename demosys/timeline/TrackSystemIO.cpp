/*
 * Reads and writes the timeline either as a pack (an index of keys and offsets plus one shared
 * data file) or as one loose file per key. Both loads run the same build routine and differ only
 * in the Locate member function that positions a File at a key's record: packRecord seeks inside
 * the data file opened by openPack, looseRecord opens a new file for each key. The data member
 * therefore holds the pack file or the latest loose file while loading and is reset afterwards.
 * Every reader checks counts against the bytes left and the File read error after each record, and
 * reports faults through fail, which stores errorMessage and returns false.
 */
#include "demosys/timeline/TrackSystemIO.h"

#include <iostream>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/effect/Effect.h"
#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackSystem.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"

namespace {
// These are lower bounds, not exact sizes: a start keyframe or an index key also carries a string
// of unknown length, so countFits can only reject counts that surely overrun.
const unsigned int kStartStopKeySize = 8;     // row, type (a start adds its target)
const unsigned int kInterpolateKeySize = 12;  // row, interpolation, value
const unsigned int kIndexEntrySize = 5;       // at least a terminator and the offset
const unsigned int kPropertySize = 5;         // at least a terminator and the flag

// Save and load both build keys through these two functions, so a record written under a key is
// found again under the same key.
std::string startStopKey(const std::string& instance) { return instance + ".track"; }
std::string paramKey(const std::string& instance, const std::string& param) {
    return instance + "." + param + ".track";
}

void putString(File* f, const std::string& s) {
    f->put(s);
    // The zero byte marks the string's end; an empty string is stored as this byte alone, which
    // readTarget recognises.
    f->put(static_cast<unsigned char>(0));
}

// An empty stored string reads as "Object" through File; tell it apart by its first byte.
std::string readTarget(File* f) {
    // The first byte is inspected before readString consumes it; the offset test keeps the check
    // from reading past the end when no byte is left.
    const bool empty = f->getReadOffset() < f->getFileSize() && f->bytes()[f->getReadOffset()] == 0;
    std::string s = f->readString();
    return empty ? std::string() : s;
}
}  // namespace

TrackSystemIO::TrackSystemIO(std::string directory) : directory(std::move(directory)) {}

TrackSystemIO::~TrackSystemIO() = default;

std::string TrackSystemIO::path(const std::string& name) const {
    // An empty directory gives the bare name and a trailing slash is not doubled: "tracks/" and
    // "tracks" both give "tracks/index.list".
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

bool TrackSystemIO::fail(const std::string& message) {
    errorMessage = message;
    return false;
}

bool TrackSystemIO::countFits(File* file, int count, unsigned int recordSize, const std::string& kind,
                              const std::string& what) {
    const unsigned int size = file->getFileSize(), at = file->getReadOffset();
    // Clamped to 0 when the read position is at or past the end, so the unsigned subtraction
    // cannot wrap.
    const unsigned int left = at < size ? size - at : 0;
    // Dividing the bytes left rather than multiplying count by recordSize cannot overflow; e.g. 20
    // bytes left with 8-byte records allow 2, so a count of 3 fails.
    if (static_cast<unsigned int>(count) <= left / recordSize)
        return true;
    return fail(kind + " '" + file->getFilename() + "': " + what + " claims " + std::to_string(count) +
                " entries, more than the " + std::to_string(left) + " bytes left can hold");
}

bool TrackSystemIO::readIndex(std::vector<std::pair<std::string, unsigned int>>& entries) {
    std::unique_ptr<File> file(KRVIO::loadFile(path("index.list")));
    if (!file || !file->exists())
        return fail("Track index '" + path("index.list") + "' is missing");
    const int count = file->readInt();
    // Checked before countFits so a missing or negative count gets its own message.
    if (file->hasReadError() || count < 0)
        return fail("Track index '" + file->getFilename() + "' is truncated or corrupt (no entry count)");
    if (!countFits(file.get(), count, kIndexEntrySize, "Track index", "the index"))
        return false;
    for (int i = 0; i < count; ++i) {
        std::string key = file->readString();
        const unsigned int offset = static_cast<unsigned int>(file->readInt());
        // One test after both reads of an entry covers a truncated key and a truncated offset
        // alike.
        if (file->hasReadError())
            return fail("Track index '" + file->getFilename() + "' is truncated at entry " + std::to_string(i) +
                        " of " + std::to_string(count));
        entries.emplace_back(std::move(key), offset);
    }
    return true;
}

bool TrackSystemIO::openPack() {
    std::vector<std::pair<std::string, unsigned int>> entries;
    if (!readIndex(entries))
        return false;
    // Cleared so a reload does not keep keys from an earlier index.
    offsets.clear();
    for (const auto& entry : entries)
        offsets[entry.first] = entry.second;  // a repeated key keeps the last offset
    data.reset(KRVIO::loadFile(path("track.data")));
    if (!data || !data->exists()) {
        // Also drops a File object that reports it does not exist, so packRecord never reads from
        // one.
        data.reset();
        return fail("Track data '" + path("track.data") + "' is missing");
    }
    return true;
}

TrackSystem* TrackSystemIO::loadPack(std::vector<std::string>& names, std::vector<Effect*>& effects) {
    errorMessage.clear();
    if (!openPack())
        return nullptr;
    TrackSystem* ts = build(names, effects, &TrackSystemIO::packRecord);
    // The pack file is released once the system is built; offsets stay until the next openPack.
    data.reset();
    return ts;
}

bool TrackSystemIO::reloadPack(TrackSystem* ts) {
    errorMessage.clear();
    if (!openPack())
        return false;
    struct Fresh {
        std::unique_ptr<TrackStartStop> startStop;
        std::vector<std::unique_ptr<TrackInterpolate>> params;
    };
    // One slot per group in name order, the order getTrackGroup uses in both loops, so fresh[i]
    // always pairs with group i.
    std::vector<Fresh> fresh(static_cast<size_t>(ts->size()));
    bool ok = true;
    for (int i = 0; ok && i < ts->size(); ++i) {
        TrackGroup* group = ts->getTrackGroup(i);
        const std::string& name = group->getName();
        File* file = nullptr;
        // Nothing is attached to a group inside this loop; a break leaves ts untouched and the
        // unique_ptrs free whatever was read.
        if (!(ok = packRecord(startStopKey(name), file)))
            break;
        // An absent key gives the placeholder track with priority -1.
        fresh[i].startStop.reset(file ? loadStartStopTrack(file, name) : new TrackStartStop(-1));
        if (!(ok = fresh[i].startStop != nullptr))
            break;
        if (!fresh[i].startStop->validateKeyframes()) {
            ok = fail("--> StartStop Track : " + name + " has keyframe mismatch");
            break;
        }
        for (int p = 0; ok && p < group->getInterpolateTrackCount(); ++p) {
            // A fresh track holding only the parameter's name receives the keyframes; the effect's
            // own track object stays in the group and takes the content later through
            // swapKeyframes.
            auto param = std::make_unique<TrackInterpolate>(group->getInterpolateTrack(p)->getName());
            ok = packRecord(paramKey(name, param->getName()), file) &&
                 (!file || loadInterpolateTrack(file, name, param.get()));
            // Pushed even after a failed read so the unique_ptr still owns and frees it.
            fresh[i].params.push_back(std::move(param));
        }
    }
    data.reset();
    if (!ok)
        return false;
    // Only reached when every record of every group has loaded and validated.
    for (int i = 0; i < ts->size(); ++i) {
        TrackGroup* group = ts->getTrackGroup(i);
        group->setStartStopTrack(fresh[i].startStop.release());
        for (int p = 0; p < group->getInterpolateTrackCount(); ++p)
            group->getInterpolateTrack(p)->swapKeyframes(*fresh[i].params[p]);
    }
    // The priorities now come from the new start/stop tracks, so the sorted order and its
    // numbering are redone.
    ts->rebuildPriorityOrder();
    return true;
}

TrackSystem* TrackSystemIO::load(std::vector<std::string>& names, std::vector<Effect*>& effects) {
    errorMessage.clear();
    TrackSystem* ts = build(names, effects, &TrackSystemIO::looseRecord);
    data.reset();
    return ts;
}

bool TrackSystemIO::packRecord(const std::string& key, File*& file) {
    // Null first, so an unknown key reports no record rather than a stale position.
    file = nullptr;
    auto it = offsets.find(key);
    // An absent key is not a fault: true with a null file makes the caller use a placeholder.
    if (it == offsets.end())
        return true;
    if (it->second >= data->getFileSize())
        return fail("Track data '" + data->getFilename() + "': entry '" + key + "' starts at offset " +
                    std::to_string(it->second) + ", past the end (" + std::to_string(data->getFileSize()) +
                    " bytes)");
    // The shared data file's read error is cleared before each record, so a fault left by an
    // earlier record does not fail this one.
    data->clearReadError();
    data->setReadOffset(it->second);
    file = data.get();
    return true;
}

bool TrackSystemIO::looseRecord(const std::string& key, File*& file) {
    // Each call replaces the previous loose file and destroys its File, so a record must be read
    // in full before the next locate.
    data.reset(KRVIO::loadFile(path(key)));
    file = data && data->exists() ? data.get() : nullptr;
    return true;
}

TrackSystem* TrackSystemIO::build(std::vector<std::string>& names, std::vector<Effect*>& effects, Locate locate) {
    KRV_ASSERT(names.size() == effects.size(), "demosys/TrackSystemIO");
    // Everything is read before any effect track is handed to a group, so that a fault leaves the
    // effects owning their tracks.
    std::vector<std::unique_ptr<TrackGroup>> groups;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::unique_ptr<TrackGroup> group(new TrackGroup(name));
        group->effect = effects[i];
        File* file = nullptr;
        // Calls packRecord or looseRecord; on false the unique_ptrs delete the groups built so
        // far.
        if (!(this->*locate)(startStopKey(name), file))
            return nullptr;
        if (!file) {
            if (verbose)
                std::cout << "Track '" << name << "' do not exit. Creating dummy." << std::endl;
            group->setStartStopTrack(new TrackStartStop(-1));
        } else {
            TrackStartStop* t = loadStartStopTrack(file, name);
            if (!t)
                return nullptr;
            group->setStartStopTrack(t);
        }
        Effect* effect = effects[i];
        // A null effect gives a group without parameter tracks; otherwise the effect's own track
        // objects are filled here and only attached to the group after every group has loaded.
        for (int p = 0; effect && p < effect->getTrackCount(); ++p) {
            TrackInterpolate* track = effect->getTrackPointer(p);
            if (!(this->*locate)(paramKey(name, track->getName()), file))
                return nullptr;
            if (file) {
                if (!loadInterpolateTrack(file, name, track))
                    return nullptr;
            } else if (verbose) {
                std::cout << "-> '" << name << "." << track->getName() << ".track' do not exit. Keeping dummy."
                          << std::endl;
            }
        }
        groups.push_back(std::move(group));
    }
    // From here on nothing can fail, so effect tracks are attached and handed over.
    TrackSystem* ts = new TrackSystem();
    for (auto& group : groups) {
        Effect* effect = group->effect;
        for (int p = 0; effect && p < effect->getTrackCount(); ++p)
            group->addInterpolateTrack(effect->getTrackPointer(p));
        if (effect)
            effect->handOverTracks();
        // For repeated names addTrackGroup keeps the later group under the name and the earlier
        // one in its replaced list.
        ts->addTrackGroup(group.release());
    }
    // Sorts by stored priorities, then renumbers to positions; e.g. stored priorities 5, -1, 9
    // become 1, 0, 2.
    ts->createPrioritySystem();
    ts->prioritySanityCheck();
    return ts;
}

TrackStartStop* TrackSystemIO::loadStartStopTrack(File* file, std::string instance) {
    const unsigned int at = file->getReadOffset();
    const std::string what = "record '" + startStopKey(instance) + "' at offset " + std::to_string(at);
    const int priority = file->readInt();
    std::cout << "Loading '" << instance << ".track' (" << priority << ")" << std::endl;
    const int count = file->readInt();
    // One test covers both ints; a short record gets a message naming its key and offset.
    if (file->hasReadError()) {
        fail("Track data '" + file->getFilename() + "': " + what + " is cut short");
        return nullptr;
    }
    std::unique_ptr<TrackStartStop> track(new TrackStartStop(priority));
    // Zero or fewer keyframes give an empty track with the stored priority, returned before
    // countFits, which would refuse a negative count.
    if (count < 1)
        return track.release();
    if (!countFits(file, count, kStartStopKeySize, "Track data", what))
        return nullptr;
    DataFBOPool* pool = KRVDemosys::fboDataPool;
    for (int i = 0; i < count; ++i) {
        const unsigned int row = static_cast<unsigned int>(file->readInt());
        const int type = file->readInt();
        auto* k = new TrackStartStopKeyFrame(row, type);
        track->addKeyframe(k);
        // Only type 1 (a start) stores a target string; any other type is just row and type.
        if (type == 1) {
            std::string target = readTarget(file);
            if (verbose)
                std::cout << "Raw string = '" << target << "'" << std::endl;
            // An empty string or a name the pool lacks falls back to the window with a null
            // pointer; without a pool any non-empty name is kept unresolved.
            if (target.empty() || (pool && !pool->exists(target)))
                target = "screen";
            else if (pool)
                k->renderTarget = pool->getFBO(target);
            k->renderTargetName = target;
        }
        // Tested after the target, so a cut-off string fails like a cut-off row or type.
        if (file->hasReadError()) {
            fail("Track data '" + file->getFilename() + "': " + what + " is cut short at keyframe " +
                 std::to_string(i) + " of " + std::to_string(count));
            return nullptr;
        }
        if (verbose)
            std::cout << "keyframe " << row << " : " << type << ", " << k->renderTargetName << std::endl;
    }
    return track.release();
}

bool TrackSystemIO::loadInterpolateTrack(File* file, std::string instance, TrackInterpolate* track) {
    const std::string what = "record '" + paramKey(instance, track->getName()) + "' at offset " +
                             std::to_string(file->getReadOffset());
    std::cout << "Loading '" << instance << "." << track->getName() << "'" << std::endl;
    const int count = file->readInt();
    if (file->hasReadError())
        return fail("Track data '" + file->getFilename() + "': " + what + " is cut short");
    if (count < 1)
        return true;
    if (!countFits(file, count, kInterpolateKeySize, "Track data", what))
        return false;
    // No read-error test inside this loop: countFits has already confirmed that count records of
    // 12 bytes, which is what each iteration reads, remain.
    for (int i = 0; i < count; ++i) {
        const unsigned int row = static_cast<unsigned int>(file->readInt());
        const int interpolation = file->readInt();
        const float value = file->readFloat();
        track->addKeyframe(new TrackKeyFrameInterpolate(row, interpolation, value));
        if (verbose)
            std::cout << "keyframe " << row << " : " << interpolation << ", " << value << std::endl;
    }
    return true;
}

void TrackSystemIO::saveStartStopTrack(File* file, TrackStartStop* track) {
    if (!track) {
        // A group built without a start/stop track is stored as the inactive placeholder.
        file->put(-1);
        file->put(0);
        return;
    }
    file->put(track->getPriority());
    file->put(track->getKeyframeCount());
    for (const auto& entry : track->getKeyframes()) {
        const auto* k = static_cast<const TrackStartStopKeyFrame*>(entry.second);
        file->put(k->row);
        file->put(k->type);
        if (k->type != 1)
            continue;
        // A resolved framebuffer, or a name kept unresolved by an offline tool, is written by
        // name; the window is the empty string.
        const bool named = k->renderTarget || k->renderTargetName != "screen";
        // E.g. "screen" with a null pointer writes just the zero byte, which readTarget turns back
        // into "screen" on load.
        putString(file, named ? k->renderTargetName : std::string());
    }
}

void TrackSystemIO::saveInterpolateTrack(File* file, TrackInterpolate* track) {
    file->put(track->getKeyframeCount());
    for (const auto& entry : track->getKeyframes()) {
        const auto* k = static_cast<const TrackKeyFrameInterpolate*>(entry.second);
        file->put(k->row);
        file->put(k->interpolation);
        file->put(k->value);
    }
}

bool TrackSystemIO::savePack(TrackSystem* ts) {
    File indexFile(path("index.list"), 2);
    File dataFile(path("track.data"), 2);
    if (!indexFile.exists() || !dataFile.exists())
        return fail("Cannot write the track pack in '" + directory + "'");
    // The entry count must match the loop below: one entry per group plus one per parameter, as
    // countAllTracks adds them.
    indexFile.put(ts->countAllTracks());
    for (int i = 0; i < ts->size(); ++i) {
        TrackGroup* g = ts->getTrackGroup(i);
        putString(&indexFile, startStopKey(g->getName()));
        // The data file's write position before the record is written, so the offset points at the
        // record's first int.
        indexFile.put(dataFile.getWriteOffset());
        saveStartStopTrack(&dataFile, g->getStartStopTrack());
        for (int p = 0; p < g->getInterpolateTrackCount(); ++p) {
            TrackInterpolate* t = g->getInterpolateTrack(p);
            putString(&indexFile, paramKey(g->getName(), t->getName()));
            indexFile.put(dataFile.getWriteOffset());
            saveInterpolateTrack(&dataFile, t);
        }
    }
    if (!indexFile.write() || !dataFile.write())
        return fail("Cannot write the track pack in '" + directory + "'");
    return true;
}

bool TrackSystemIO::save(TrackSystem* ts) {
    for (int i = 0; i < ts->size(); ++i) {
        TrackGroup* g = ts->getTrackGroup(i);
        // Stops at the first file that cannot be written; files written before it stay.
        File f(path(startStopKey(g->getName())), 2);
        saveStartStopTrack(&f, g->getStartStopTrack());
        if (!f.write())
            return fail("Cannot write '" + f.getFilename() + "'");
        for (int p = 0; p < g->getInterpolateTrackCount(); ++p) {
            TrackInterpolate* t = g->getInterpolateTrack(p);
            File pf(path(paramKey(g->getName(), t->getName())), 2);
            saveInterpolateTrack(&pf, t);
            if (!pf.write())
                return fail("Cannot write '" + pf.getFilename() + "'");
        }
    }
    return true;
}

bool TrackSystemIO::saveStateData() {
    TrackSystem* ts = KRVDemosys::tracks;
    if (!ts)
        return fail("No track system to save properties for");
    File f(path("track.properties"), 2);
    f.put(ts->size());
    for (int i = 0; i < ts->size(); ++i) {
        TrackGroup* g = ts->getTrackGroup(i);
        std::cout << "Saving track property for " << g->getName() << std::endl;
        putString(&f, g->getName());
        const TrackStartStop* t = g->getStartStopTrack();
        // Stored inverted: 0 when the group has no start/stop track or its flag is set, 1
        // otherwise; loadStateData turns 0 back into true.
        f.put(!t || t->getFlag() ? 0 : 1);
    }
    if (!f.write())
        return fail("Cannot write '" + f.getFilename() + "'");
    return true;
}

bool TrackSystemIO::loadStateData() {
    File f(path("track.properties"), 0);
    // A missing file or no track system is not a fault: nothing is loaded and true is returned.
    if (!f.exists() || !KRVDemosys::tracks)
        return true;
    const int count = f.readInt();
    if (f.hasReadError() || count < 0 || !countFits(&f, count, kPropertySize, "Track properties", "the properties file"))
        return fail("Track properties '" + f.getFilename() + "' are truncated or corrupt");
    for (int i = 0; i < count; ++i) {
        const std::string name = f.readString();
        // Read every entry's flag, also for an unknown group, so the entries after it stay in step.
        const int flag = f.readInt();
        if (f.hasReadError())
            return fail("Track properties '" + f.getFilename() + "' are truncated at entry " + std::to_string(i));
        TrackGroup* g = KRVDemosys::tracks->getTrackGroupByName(name);
        std::cout << "Loading track property for " << name << std::endl;
        if (g && g->getStartStopTrack()) {
            // Groups not in the file keep their flags; a stored 0 sets the flag, any other value
            // clears it.
            g->getStartStopTrack()->setFlag(flag == 0);
            std::cout << "Flag : " << flag << std::endl;
        }
    }
    return true;
}
