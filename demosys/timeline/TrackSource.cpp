#include "demosys/timeline/TrackSource.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "demosys/effect/Effect.h"
#include "demosys/timeline/TrackSourceComments.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"

namespace {

// Indexed by interpolation code: entry i is the name of code i in TrackKeyFrameInterpolate, which
// both parseInterpolation and formatInterpolation rely on.
const char* const kInterpolationNames[] = {"linear", "ease-out", "ease-in", "step", "ramp", "smooth"};
const int kInterpolationCount = 6;
const unsigned int kMsPerRow = 50;  // the timeline runs at 20 rows per second

// getline drops each '\n' and a trailing '\r' is removed after it, so CRLF and LF files give the
// same lines; a last line without a newline is kept, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool parseUnsigned(const std::string& s, unsigned long limit, unsigned long& out) {
    // Only plain digits, at most ten, pass, so strtoul never sees a sign, space or prefix; the
    // limit then bounds the value, e.g. "60" with limit 59 fails.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::strtoul(s.c_str(), nullptr, 10);
    return out <= limit;
}

// The last row that mm:ss:mmm can state (9999:59:950); packs may hold later ones.
const unsigned int kLastSourceRow = (9999u * 60000u + 59999u) / kMsPerRow;

// A row number, or mm:ss:mmm on a row boundary; at most kLastSourceRow either way, so that what
// is read can be written back. On failure, why in error.
bool parseRow(const std::string& s, unsigned int& row, std::string& error) {
    unsigned long value = 0;
    // Without a colon the text is a bare row number, e.g. "120" is row 120.
    if (s.find(':') == std::string::npos) {
        if (!parseUnsigned(s, kLastSourceRow, value)) {
            error = "bad time '" + s + "' (a row number up to " + std::to_string(kLastSourceRow) + " or mm:ss:mmm)";
            return false;
        }
        row = static_cast<unsigned int>(value);
        return true;
    }
    // Three colon-separated fields are read, capped at 9999 minutes, 59 seconds and 999 ms; the n
    // == 3 test refuses a fourth field before it would be stored past the end of part.
    unsigned long part[3];
    std::istringstream in(s);
    std::string field;
    int n = 0;
    while (std::getline(in, field, ':')) {
        if (n == 3 || !parseUnsigned(field, n == 0 ? 9999 : n == 1 ? 59 : 999, part[n])) {
            error = "bad time '" + s + "' (mm:ss:mmm, seconds below 60)";
            return false;
        }
        ++n;
    }
    // Fewer than three fields, as in "10:000" or "1:2:" (getline yields no empty last field
    // there), fail here.
    if (n != 3) {
        error = "bad time '" + s + "' (mm:ss:mmm, seconds below 60)";
        return false;
    }
    // Example: "01:30:000" is 90000 ms, row 1800; "00:00:025" is 25 ms, not a multiple of 50, so
    // it is refused. The largest value, 599999999 ms, fits in a 32-bit unsigned long.
    const unsigned long ms = part[0] * 60000 + part[1] * 1000 + part[2];
    if (ms % kMsPerRow != 0) {
        error = "time '" + s + "' is not on a row (rows are 50 ms apart)";
        return false;
    }
    row = static_cast<unsigned int>(ms / kMsPerRow);
    return true;
}

// Names are tried first, so "step" gives 3; otherwise a signed decimal code such as "7" or "-1" is
// accepted.
bool parseInterpolation(const std::string& s, int& code) {
    for (int i = 0; i < kInterpolationCount; ++i)
        if (s == kInterpolationNames[i]) {
            code = i;
            return true;
        }
    // A raw code keeps packs with codes outside 0..5 (evaluated as linear) exact.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(s.c_str(), &end, 10);
    // The empty check is needed because strtol on "" leaves end at the terminator; the int range
    // test matters where long is wider than int.
    if (s.empty() || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return false;
    code = static_cast<int>(value);
    return true;
}

// Accepts any text strtof consumes completely; "" is refused explicitly because strtof leaves end
// at its terminator.
bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && *end == '\0';
}

// Example: row 200 is 10000 ms, written "00:10:000"; minutes widen past two digits, up to 9999.
std::string formatTime(unsigned int row) {
    const unsigned long ms = static_cast<unsigned long>(row) * kMsPerRow;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lu:%02lu:%03lu", ms / 60000, ms / 1000 % 60, ms % 1000);
    return buf;
}

// The shortest text that reads back as the same float.
std::string formatFloat(float v) {
    // Tries 6 to 9 significant digits and stops at the first that strtof reads back equal; 9
    // digits always round-trip a float. NaN never compares equal, so it stops at once. Example:
    // 0.1f prints "0.1" at precision 6.
    char buf[64];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::isnan(v) || std::strtof(buf, nullptr) == v)
            break;
    }
    return buf;
}

std::string formatInterpolation(int code) {
    // Codes 0 to 5 are written by name; any other code as its number, which parseInterpolation
    // reads back unchanged.
    return code >= 0 && code < kInterpolationCount ? kInterpolationNames[code] : std::to_string(code);
}

// Stands in for an instance of the production while a pack is read without one: it registers
// the parameters the index names (and frees them unless a loaded group took them over).
class IndexedEffect : public Effect {
public:
    // Registers name through Effect::addTrack; the track pointer it fills is not kept here.
    void addParameter(const std::string& name) {
        TrackInterpolate* unused = nullptr;
        addTrack(name, unused);
    }
};

// One interval of the current group, kept only to refuse overlaps; line names the earlier
// directive in the message.
struct Interval {
    unsigned int start;
    unsigned long long stop;  // past every row for an open interval
    int line;
};

class Parser {
public:
    Parser(const std::string& file, const std::set<std::string>* known) : file(file), known(known) {}

    // The system is held by unique_ptr until the end, so returning on an error frees what was
    // built; lines are numbered from 1 for messages.
    TrackSystem* run(const std::string& text, std::string& error) {
        std::unique_ptr<TrackSystem> ts(new TrackSystem());
        system = ts.get();
        const std::vector<std::string> lines = splitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            line = static_cast<int>(i) + 1;
            const std::vector<std::string> w = TrackSource::words(lines[i]);
            // Blank and comment-only lines have no words and are skipped.
            if (!w.empty() && !directive(w)) {
                error = file + ":" + std::to_string(line) + ": " + message;
                return nullptr;
            }
        }
        // Priorities are built from all groups only after the last line, then checked.
        ts->createPrioritySystem();
        ts->prioritySanityCheck();
        return ts.release();
    }

private:
    // Stores the message and returns false, so each handler can end with return fail(...) while
    // run adds file and line.
    bool fail(const std::string& what) {
        message = what;
        return false;
    }

    bool directive(const std::vector<std::string>& w) {
        if (w[0] == "effect")
            return effect(w);
        if (w[0] == "interval")
            return interval(w);
        if (w[0] == "param")
            return param(w);
        if (w[0] == "key")
            return key(w);
        return fail("unknown directive '" + w[0] + "' (effect, interval, param or key)");
    }

    // Accepts "effect <name>" or "effect <name> priority <n>"; the priority defaults to 0.
    bool effect(const std::vector<std::string>& w) {
        if (!(w.size() == 2 || (w.size() == 4 && w[2] == "priority")))
            return fail("expected: effect <instance> [priority <number>]");
        const std::string& name = w[1];
        if (!TrackSource::isName(name))
            return fail("bad instance name '" + name + "' (letters, digits, '_' and '-')");
        // With a known list, the instance must be listed alone or be the prefix of some
        // instance.param.
        if (known && !knownInstance(name))
            return fail("unknown instance '" + name + "'");
        // An instance may appear only once in the whole file, since effectLines is never cleared.
        if (effectLines.count(name))
            return fail("effect '" + name + "' is already defined at line " + std::to_string(effectLines[name]));
        int priority = 0;
        if (w.size() == 4) {
            char* end = nullptr;
            errno = 0;
            // The priority is a signed decimal that must fit in int; trailing text such as "5x" is
            // refused.
            const long p = std::strtol(w[3].c_str(), &end, 10);
            if (*end != '\0' || errno != 0 || p < INT_MIN || p > INT_MAX)
                return fail("bad priority '" + w[3] + "'");
            priority = static_cast<int>(p);
        }
        // Opens a new group with its own start/stop track; the per-group overlap and parameter
        // records are reset and track is cleared, so a key straight after effect fails as outside
        // a param.
        effectLines[name] = line;
        group = new TrackGroup(name);
        group->setStartStopTrack(new TrackStartStop(priority));
        system->addTrackGroup(group);
        intervals.clear();
        paramLines.clear();
        track = nullptr;
        return true;
    }

    bool interval(const std::vector<std::string>& w) {
        if (!group)
            return fail("interval outside an effect");
        if (w.size() != 3 && w.size() != 4)
            return fail("expected: interval <from> <to>|open [<target>]");
        Interval iv{0, 0, line};
        std::string why;
        if (!parseRow(w[1], iv.start, why))
            return fail(why);
        // For "open" no stop row is parsed: stop becomes ULLONG_MAX, past every row, and only a
        // start keyframe is added.
        const bool open = w[2] == "open";
        unsigned int stop = 0;
        if (open) {
            iv.stop = ULLONG_MAX;
        } else {
            if (!parseRow(w[2], stop, why))
                return fail(why);
            // A stop must come after the start; "interval 10 10" is refused.
            if (stop <= iv.start)
                return fail("interval ends at row " + std::to_string(stop) + ", not after its start row " +
                            std::to_string(iv.start));
            iv.stop = stop;
        }
        // Both ends count, so 0-100 and 100-200 overlap at row 100 while 0-100 and 101-200 do not;
        // an open interval overlaps every later start.
        for (const Interval& o : intervals)
            if (!(iv.stop < o.start || iv.start > o.stop))
                return fail("interval overlaps the interval at line " + std::to_string(o.line) +
                            " (intervals include their start and stop rows)");
        intervals.push_back(iv);
        if (w.size() == 4 && !TrackSource::isTarget(w[3]))
            return fail("bad target name (a zero byte in it)");
        // The start keyframe (type 1) carries the target name; a closed interval also gets a stop
        // keyframe (type 0) at its stop row.
        auto* s = new TrackStartStopKeyFrame(iv.start, 1);
        if (w.size() == 4)
            s->renderTargetName = w[3];
        group->getStartStopTrack()->addKeyframe(s);
        if (!open)
            group->getStartStopTrack()->addKeyframe(new TrackStartStopKeyFrame(stop, 0));
        return true;
    }

    bool param(const std::vector<std::string>& w) {
        if (!group)
            return fail("param outside an effect");
        if (w.size() != 2)
            return fail("expected: param <name>");
        const std::string& name = w[1];
        if (!TrackSource::isName(name))
            return fail("bad parameter name '" + name + "' (letters, digits, '_' and '-')");
        // With a known list, "instance.param" itself must be listed.
        if (known && !known->count(group->getName() + "." + name))
            return fail("unknown parameter '" + group->getName() + "." + name + "'");
        // A parameter name may appear once per effect; paramLines is reset by each effect line.
        if (paramLines.count(name))
            return fail("parameter '" + name + "' is already defined at line " + std::to_string(paramLines[name]));
        paramLines[name] = line;
        // Tracks are added in source order, which write keeps; keyLines is reset because key rows
        // must differ only within one parameter.
        track = new TrackInterpolate(name);
        group->addInterpolateTrack(track);
        keyLines.clear();
        return true;
    }

    bool key(const std::vector<std::string>& w) {
        if (!track)
            return fail("key outside a param");
        if (w.size() != 4)
            return fail("expected: key <time> <interpolation> <value>");
        unsigned int row = 0;
        int code = 0;
        float value = 0.0f;
        std::string why;
        if (!parseRow(w[1], row, why))
            return fail(why);
        if (!parseInterpolation(w[2], code))
            return fail("unknown interpolation '" + w[2] + "' (step, linear, ease-in, ease-out, ramp, smooth or a code)");
        if (!parseFloat(w[3], value))
            return fail("bad value '" + w[3] + "'");
        // Rows are compared after parsing, so "key 200" and "key 00:10:000" clash, both being row
        // 200.
        if (keyLines.count(row))
            return fail("a key at row " + std::to_string(row) + " is already set at line " +
                        std::to_string(keyLines[row]));
        keyLines[row] = line;
        track->addKeyframe(new TrackKeyFrameInterpolate(row, code, value));
        return true;
    }

    // known is ordered, so the first entry not below "fx." is the only candidate starting with it:
    // with {"fx.radius"}, "fx" is found, while "f" is not, since "f." is not a prefix of
    // "fx.radius".
    bool knownInstance(const std::string& name) const {
        if (known->count(name))
            return true;
        auto it = known->lower_bound(name + ".");
        return it != known->end() && it->compare(0, name.size() + 1, name + ".") == 0;
    }

    // A reference to the caller's file name; parse keeps its Parser alive only for its own call.
    const std::string& file;
    // Null means every name is accepted.
    const std::set<std::string>* known;
    TrackSystem* system = nullptr;
    TrackGroup* group = nullptr;
    // The parameter that key lines add to; null until the current effect's first param.
    TrackInterpolate* track = nullptr;
    std::vector<Interval> intervals;
    // Line of each name's first definition, for duplicate messages.
    std::map<std::string, int> effectLines, paramLines;
    std::map<unsigned int, int> keyLines;
    int line = 0;
    std::string message;
};

}  // namespace

// A new Parser per call, so nothing carries over between parses.
TrackSystem* TrackSource::parse(const std::string& text, const std::string& file, const std::set<std::string>* known,
                                std::string& error) {
    return Parser(file, known).run(text, error);
}

// Names add to known without clearing it; a word with a dot must split into two names at its first
// dot, so "a.b.c" is refused.
bool TrackSource::parseKnownNames(const std::string& text, const std::string& file, std::set<std::string>& known,
                                  std::string& error) {
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> w = TrackSource::words(lines[i]);
        if (w.empty())
            continue;
        const size_t dot = w[0].find('.');
        const bool ok = w.size() == 1 && (dot == std::string::npos
                                              ? isName(w[0])
                                              : isName(w[0].substr(0, dot)) && isName(w[0].substr(dot + 1)));
        if (!ok) {
            error = file + ":" + std::to_string(i + 1) + ": expected one name, instance or instance.param";
            return false;
        }
        known.insert(w[0]);
    }
    return true;
}

TrackSystem* TrackSource::readPack(const std::string& directory, std::string& error) {
    TrackSystemIO io(directory);
    std::vector<std::pair<std::string, unsigned int>> entries;
    if (!io.readIndex(entries)) {
        error = io.getErrorMessage();
        return nullptr;
    }
    std::vector<std::string> names;
    std::vector<std::unique_ptr<IndexedEffect>> owned;
    std::map<std::string, IndexedEffect*> byName;
    const std::string suffix = ".track";
    std::set<std::string> seen;  // a repeated key is one record
    for (const auto& entry : entries) {
        const std::string& key = entry.first;
        // A repeated key is skipped so a parameter is not registered twice.
        if (!seen.insert(key).second)
            continue;
        // Example: "fx.radius.track" gives instance "fx" and param "radius"; "fx.track" gives
        // instance "fx" alone; "fx.a.b.track" fails as "a.b" is not a name, and ".track" fails as
        // nothing precedes the suffix.
        const bool tracked = key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
        const std::string stem = tracked ? key.substr(0, key.size() - suffix.size()) : std::string();
        const size_t dot = stem.find('.');
        const std::string instance = stem.substr(0, dot);
        const std::string param = dot == std::string::npos ? std::string() : stem.substr(dot + 1);
        if (!tracked || !isName(instance) || (dot != std::string::npos && !isName(param))) {
            error = "Track index '" + io.path("index.list") + "': key '" + key +
                    "' is not <instance>.track or <instance>.<param>.track";
            return nullptr;
        }
        // byName creates a null entry on first use; names keeps first-appearance order, the order
        // the groups are loaded in.
        IndexedEffect*& effect = byName[instance];
        if (!effect) {
            owned.emplace_back(new IndexedEffect());
            effect = owned.back().get();
            names.push_back(instance);
        }
        if (dot != std::string::npos)
            effect->addParameter(param);
    }
    // effects lines up with names, entry for entry.
    std::vector<Effect*> effects;
    for (const std::string& name : names)
        effects.push_back(byName[name]);
    TrackSystem* ts = io.loadPack(names, effects);
    if (!ts) {
        error = io.getErrorMessage();
        return nullptr;
    }
    // The stand-ins go; their tracks now belong to the groups.
    for (int i = 0; i < ts->size(); ++i)
        ts->getTrackGroup(i)->effect = nullptr;
    return ts;
}

unsigned int TrackSource::lastRow() { return kLastSourceRow; }

std::string TrackSource::formatValue(float v) { return formatFloat(v); }

// Everything from the first '#' on is dropped, then the rest is split on whitespace: "  key 120
// linear 0.5 # x" gives four words.
std::vector<std::string> TrackSource::words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Characters go through unsigned char because isalnum is undefined for negative values other than
// EOF.
bool TrackSource::isName(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

bool TrackSource::isTarget(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '#' || c == '\0')
            return false;
    return true;
}

bool TrackSource::parseTime(const std::string& text, unsigned int& row, std::string& error) {
    return parseRow(text, row, error);
}

// Everything is built in text and out is assigned only after every group passed its checks, so out
// is untouched on failure.
bool TrackSource::write(const TrackSystem& ts, std::string& out, std::string& error,
                        const TrackSourceComments* comments) {
    std::ostringstream text;
    std::string above;
    // One directive: the comments above it, the line, the comment that ends it.
    auto line = [&](const std::string& key, const std::string& directive) {
        if (comments) {
            above.clear();
            comments->writeAbove(key, above);
            text << above << directive << comments->lineEnd(key) << "\n";
        } else {
            text << directive << "\n";
        }
    };
    if (comments)
        text << comments->head();
    for (int i = 0; i < ts.size(); ++i) {
        const TrackGroup* g = ts.getTrackGroup(i);
        const TrackStartStop* ss = g->getStartStopTrack();
        // A name the source could not parse back is refused rather than written.
        if (!isName(g->getName())) {
            error = "instance name '" + g->getName() + "' cannot be written (letters, digits, '_' and '-')";
            return false;
        }
        // Groups after the first are set off by a blank line.
        text << (i ? "\n" : "");
        line(TrackSourceComments::effectKey(g->getName()),
             "effect " + g->getName() + " priority " + std::to_string(ss ? ss->getPriority() : -1));
        // none stands in for the keyframes of a missing start/stop track, so the loop below runs
        // zero times.
        static const Track::KeyFrameMap none;
        const TrackStartStopKeyFrame* start = nullptr;
        // Keyframes come in row order and must alternate start, stop; start holds a pending start
        // until its stop arrives and the interval is written.
        for (const auto& entry : ss ? ss->getKeyframes() : none) {
            if (entry.first > kLastSourceRow) {
                error = "effect '" + g->getName() + "': the keyframe at row " + std::to_string(entry.first) +
                        " is past the last time the source can state (" + formatTime(kLastSourceRow) + ")";
                return false;
            }
            // Example: start at 200, stop at 1800, start at 2000 writes interval 200-1800, then
            // 2000 stays pending and becomes an open interval; a stop first or two starts in a row
            // fail.
            const int expected = start ? 0 : 1;
            if (entry.second->type != expected) {
                error = "effect '" + g->getName() + "': the keyframe at row " + std::to_string(entry.first) +
                        " is not a " + (expected ? "start" : "stop") + " keyframe";
                return false;
            }
            if (!start) {
                start = static_cast<const TrackStartStopKeyFrame*>(entry.second);
                if (!isTarget(start->renderTargetName)) {
                    error = "effect '" + g->getName() + "': target name '" + start->renderTargetName +
                            "' cannot be written";
                    return false;
                }
                continue;
            }
            // Intervals are keyed by start row, as TrackSourceComments keys them when reading.
            line(TrackSourceComments::intervalKey(g->getName(), start->row),
                 "  interval " + formatTime(start->row) + " " + formatTime(entry.first) + " " +
                     start->renderTargetName);
            start = nullptr;
        }
        // A start with no stop after it was the last keyframe and is written as open.
        if (start)
            line(TrackSourceComments::intervalKey(g->getName(), start->row),
                 "  interval " + formatTime(start->row) + " open " + start->renderTargetName);
        for (int p = 0; p < g->getInterpolateTrackCount(); ++p) {
            const TrackInterpolate* t = g->getInterpolateTrack(p);
            if (!isName(t->getName())) {
                error = "parameter name '" + g->getName() + "." + t->getName() + "' cannot be written";
                return false;
            }
            line(TrackSourceComments::paramKey(g->getName(), t->getName()), "  param " + t->getName());
            for (const auto& entry : t->getKeyframes()) {
                const auto* k = static_cast<const TrackKeyFrameInterpolate*>(entry.second);
                // Rows past kLastSourceRow are refused since mm:ss:mmm could not state them.
                if (k->row > kLastSourceRow) {
                    error = "parameter '" + g->getName() + "." + t->getName() + "': the key at row " +
                            std::to_string(k->row) + " is past the last time the source can state (" +
                            formatTime(kLastSourceRow) + ")";
                    return false;
                }
                // Row, code and value are formatted so that parse reads back exactly the same key.
                line(TrackSourceComments::keyKey(g->getName(), t->getName(), k->row),
                     "    key " + formatTime(k->row) + " " + formatInterpolation(k->interpolation) + " " +
                         formatFloat(k->value));
            }
        }
    }
    // head and tail are written only when comments are given.
    if (comments && !comments->tail().empty())
        text << comments->tail();
    out = text.str();
    return true;
}
