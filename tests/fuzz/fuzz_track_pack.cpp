// A track pack ("index.list", "track.data") and a properties file ("track.properties"), given as
// three parts of the input, read as trackc and the demo read them. A pack that reads and turns
// into source must compile back from that source.
#include <memory>

#include "FuzzTarget.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "krvutils/KRVIO.h"

KRV_FUZZ_TARGET(track_pack) {
    KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    const std::vector<std::string> parts = fuzz::split(data, size);
    const std::string names[] = {"tracks/index.list", "tracks/track.data", "tracks/track.properties"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < parts.size())
            fuzz::scratch().write(names[i], parts[i]);
        else
            fuzz::scratch().remove(names[i]);
    }
    const std::string folder = fuzz::scratch().path() + "/tracks/";

    std::string error;
    std::unique_ptr<TrackSystem> ts(TrackSource::readPack(folder, error));
    if (!ts) {
        fuzz::expect(error.find(folder) != std::string::npos, "a refused pack's message names the file: " + error);
        return;
    }
    std::string source;
    if (TrackSource::write(*ts, source, error)) {
        std::unique_ptr<TrackSystem> again(TrackSource::parse(source, "decompiled", nullptr, error));
        fuzz::expect(again != nullptr, "a decompiled pack compiles: " + error + "\n" + source);
    }

    KRVDemosys::tracks = ts.get();
    TrackSystemIO io(folder);
    const bool loaded = io.loadStateData();
    KRVDemosys::tracks = nullptr;
    fuzz::expect(loaded || io.getErrorMessage().find(folder) != std::string::npos,
                 "refused properties name the file: " + io.getErrorMessage());
}
