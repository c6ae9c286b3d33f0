#pragma once
#include <set>
#include <string>
#include <vector>

class TrackSourceComments;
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
    // False with error set when a start/stop track does not alternate start and stop. With
    // comments (those of an earlier source of the timeline), each directive still there gets its
    // comments back.
    static bool write(const TrackSystem& ts, std::string& out, std::string& error,
                      const TrackSourceComments* comments = nullptr);
    // A time of the source: a row number or mm:ss:mmm on a row boundary, up to the last row a
    // source can state. False with why in error.
    static bool parseTime(const std::string& text, unsigned int& row, std::string& error);
    // The last row a source can state (9999:59:950).
    static unsigned int lastRow();
    // An instance or parameter name: letters, digits, '_' and '-'.
    static bool isName(const std::string& s);
    // A framebuffer name: any word without '#' (it must survive the source's word splitting and
    // the pack's zero-terminated strings).
    static bool isTarget(const std::string& s);
    // The shortest text that reads back as the same float.
    static std::string formatValue(float v);
    // The whitespace-separated words of a source line, without its "#" comment.
    static std::vector<std::string> words(const std::string& line);
};
