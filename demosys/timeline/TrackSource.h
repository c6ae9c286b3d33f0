#pragma once
#include <set>
#include <string>

class TrackSystem;

// The timeline source: a line-based text form of a whole track system that a person writes and
// reads (described in docs/timeline.md). parse builds a track system from it, write turns a track
// system back into it; trackc pairs these with the pack storage of TrackSystemIO.
//
//   effect postprocess_effect priority 9
//     interval 00:10:000 01:30:000 screen
//     param vignett_radius
//       key 00:10:000 linear 0.5
//       key 120 ease-in 1.25
class TrackSource {
public:
    TrackSource() = delete;

    // Parses text (named file in messages). known, when given, lists the accepted names as
    // "instance.param" (and "instance" for an instance without parameters). Returns a new track
    // system with groups without effects, priorities renumbered to their rank; on the first
    // error returns null and sets error to "file:line: what is wrong".
    static TrackSystem* parse(const std::string& text, const std::string& file, const std::set<std::string>* known,
                              std::string& error);
    // Lines of a known-names list: one name per line, blank lines and "#" comments ignored.
    static bool parseKnownNames(const std::string& text, const std::string& file, std::set<std::string>& known,
                                std::string& error);
    // Loads the pack in directory with the instances and parameters its index names, in index
    // order (for turning a pack back into source). Target names stay as stored when no
    // framebuffer pool exists. Null with error set when the pack is missing or damaged.
    static TrackSystem* readPack(const std::string& directory, std::string& error);
    // The source form of ts: groups in name order, parameters in list order, times as mm:ss:mmm.
    // False with error set when a start/stop track does not alternate start and stop.
    static bool write(const TrackSystem& ts, std::string& out, std::string& error);
};
