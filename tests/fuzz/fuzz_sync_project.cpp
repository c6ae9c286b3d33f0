// The sync editor's project file reader. A file that reads must build a timeline, and that
// timeline must go through the project file again unchanged.
#include <memory>

#include "FuzzTarget.h"
#include "demosys/sync/SyncProjectFile.h"
#include "demosys/sync/SyncTimeline.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"

KRV_FUZZ_TARGET(sync_project) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SyncTrack> tracks;
    std::string error;
    if (!SyncProjectFile::read(text, "p.xml", tracks, error)) {
        fuzz::expect(error.rfind("p.xml:", 0) == 0, "a refused file names the file and line: " + error);
        return;
    }
    std::unique_ptr<TrackSystem> ts(SyncTimeline::build(tracks, error));
    fuzz::expect(ts != nullptr, "tracks that read build a timeline: " + error);
    if (!ts)
        return;
    std::string source;
    if (!TrackSource::write(*ts, source, error))
        return;  // e.g. a target name a source cannot hold
    const std::string xml = SyncProjectFile::write(SyncTimeline::describe(*ts));
    std::vector<SyncTrack> again;
    fuzz::expect(SyncProjectFile::read(xml, "again.xml", again, error), "a written file reads: " + error);
    std::unique_ptr<TrackSystem> rebuilt(SyncTimeline::build(again, error));
    fuzz::expect(rebuilt != nullptr, "and builds: " + error);
    std::string resource;
    if (rebuilt) {
        TrackSource::write(*rebuilt, resource, error);
        fuzz::expect(resource == source, "the project file round trip is exact:\n" + source + "\n" + resource);
    }
}
