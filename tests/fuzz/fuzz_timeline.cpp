// trackc's source parser. The first part of the input is the source, an optional second part a
// list of known names. A source that parses must write back as source that parses to the same
// text, and through the pack to the same text again.
#include <memory>
#include <set>

#include "FuzzTarget.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"

KRV_FUZZ_TARGET(timeline) {
    const std::vector<std::string> parts = fuzz::split(data, size);
    std::set<std::string> known;
    std::string error;
    const bool checked = parts.size() > 1;
    if (checked && !TrackSource::parseKnownNames(parts[1], "names.txt", known, error)) {
        fuzz::expect(error.rfind("names.txt:", 0) == 0, "a refused names list names the file: " + error);
        return;
    }
    std::unique_ptr<TrackSystem> ts(TrackSource::parse(parts[0], "show.tl", checked ? &known : nullptr, error));
    if (!ts) {
        fuzz::expect(error.rfind("show.tl:", 0) == 0, "a refused source names the file and line: " + error);
        return;
    }
    std::string written;
    const bool writes = TrackSource::write(*ts, written, error);
    fuzz::expect(writes, "parsed source writes back: " + error);
    std::unique_ptr<TrackSystem> reread(TrackSource::parse(written, "written.tl", nullptr, error));
    fuzz::expect(reread != nullptr, "written source parses: " + error + "\n" + written);
    if (!reread)
        return;
    std::string rewritten;
    TrackSource::write(*reread, rewritten, error);
    fuzz::expect(rewritten == written, "written source writes back unchanged:\n" + written + "\n" + rewritten);

    const std::string folder = fuzz::scratch().path() + "/pack/";
    fuzz::scratch().write("pack/.keep", "");
    TrackSystemIO io(folder);
    fuzz::expect(io.savePack(ts.get()), "the pack is written: " + io.getErrorMessage());
    std::unique_ptr<TrackSystem> packed(TrackSource::readPack(folder, error));
    fuzz::expect(packed != nullptr, "the written pack reads: " + error);
    if (!packed)
        return;
    std::string decompiled;
    TrackSource::write(*packed, decompiled, error);
    fuzz::expect(decompiled == written, "the pack decompiles to the source written:\n" + written + "\n" + decompiled);
}
