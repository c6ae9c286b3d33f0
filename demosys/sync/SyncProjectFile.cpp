/*
 * Writes tracks with their keys as an XML project file for the sync editor, and reads such a file
 * back. write() builds the text directly, escaping names and adding an extra attribute only where
 * the editor's type would not give back the demo's interpolation code. read() runs a small
 * hand-written parser: document() walks the markup with a stack of open element names and hands
 * each start tag to element(). element() turns track and key elements into SyncTrack entries and
 * checks every field. The first problem stops reading, and the error names the file and the line
 * where the offending markup begins.
 */
#include "demosys/sync/SyncProjectFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "demosys/timeline/TrackSource.h"

namespace {
// Carries our own interpolation code when the editor's four types cannot hold it, for example
// EASE_IN next to type 3.
const char* const kCodeAttribute = "demoInterpolation";
// Nesting deeper than this is refused (a project file needs three levels).
const size_t kMaxDepth = 64;

// Used for track names in attribute values, so quotes and angle brackets in a name cannot end the
// attribute or the tag early.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Encodes a code point in one to four UTF-8 bytes, chosen by its range; for example, 0xE9 becomes
// C3 A9. The caller has already limited it to 1..0x10FFFF.
void appendUtf8(unsigned long c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

using Attributes = std::map<std::string, std::string>;

// Reads the elements of the small XML subset project files use (declaration, comments, elements
// with attributes, text) and hands each start tag to the reader of tracks.
class Reader {
public:
    Reader(const std::string& text, const std::string& file, std::vector<SyncTrack>& tracks)
        : text(text), file(file), tracks(tracks) {}

    bool run(std::string& error) {
        if (!document()) {
            error = file + ":" + std::to_string(line()) + ": " + message;
            return false;
        }
        return true;
    }

private:
    bool fail(const std::string& what) {
        message = what;
        return false;
    }

    // Counts the newlines before failAt, so the reported line is where the failing tag, comment or
    // declaration begins, not where reading stopped.
    int line() const {
        int n = 1;
        for (size_t i = 0; i < failAt && i < text.size(); ++i)
            n += text[i] == '\n';
        return n;
    }

    bool startsWith(const char* s) const { return text.compare(pos, std::char_traits<char>::length(s), s) == 0; }

    // Moves past the next occurrence of end; the content in between is not examined.
    bool skipPast(const char* end, const char* what) {
        const size_t found = text.find(end, pos);
        if (found == std::string::npos)
            return fail(std::string("unterminated ") + what);
        pos = found + std::char_traits<char>::length(end);
        return true;
    }

    // Bytes from 0x80 up are accepted so that UTF-8 letters can appear in names.
    static bool isNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }

    void skipSpace() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    }

    std::string name() {
        const size_t start = pos;
        while (pos < text.size() && isNameChar(text[pos]))
            ++pos;
        return text.substr(start, pos - start);
    }

    // Reads a quoted value and expands the five named entities and numeric references; for
    // example, &#x41; and &#65; both give 'A'.
    bool value(std::string& out) {
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
            return fail("an attribute value must be quoted");
        const char quote = text[pos++];
        const size_t end = text.find(quote, pos);
        if (end == std::string::npos)
            return fail("unterminated attribute value");
        out.clear();
        for (size_t i = pos; i < end; ++i) {
            if (text[i] == '<')
                return fail("'<' in an attribute value");
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
            const size_t semi = text.find(';', i);
            // The semicolon must lie inside the quotes, or an entity would swallow the closing
            // quote.
            if (semi == std::string::npos || semi > end)
                return fail("unterminated entity in an attribute value");
            const std::string entity = text.substr(i + 1, semi - i - 1);
            if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "amp") out += '&';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const std::string digits = entity.substr(hex ? 2 : 1);
                char* stop = nullptr;
                errno = 0;
                const unsigned long c = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                // strtoul alone would accept leading spaces and a sign, so those are refused
                // separately; zero, values past 0x10FFFF and out-of-range numbers are not
                // characters.
                if (digits.empty() || *stop || errno || c == 0 || c > 0x10FFFF ||
                    digits.find_first_of("+- ") != std::string::npos)
                    return fail("bad character reference '&" + entity + ";'");
                appendUtf8(c, out);
            } else {
                return fail("unknown entity '&" + entity + ";'");
            }
            // Continues after the semicolon, because the loop's ++i steps past it.
            i = semi;
        }
        pos = end + 1;
        return true;
    }

    bool document() {
        // open holds the names of the elements entered and not yet left; root records that a first
        // element was seen, so a second top-level element can be refused.
        std::vector<std::string> open;
        bool root = false;
        while (true) {
            failAt = pos;
            // Text between tags is skipped unchecked, since only tags carry the tracks and keys.
            const size_t lt = text.find('<', pos);
            if (lt == std::string::npos) {
                pos = text.size();
                break;
            }
            pos = lt;
            failAt = pos;
            // Processing instructions, comments, CDATA sections and other declarations are passed
            // over whole. The order of the tests matters because '<!--' and '<![CDATA[' also begin
            // with '<!'.
            if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction"))
                    return false;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", "comment"))
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast("]]>", "CDATA section"))
                    return false;
            } else if (startsWith("<!")) {
                if (!skipPast(">", "declaration"))
                    return false;
            } else if (startsWith("</")) {
                pos += 2;
                const std::string n = name();
                skipSpace();
                if (pos >= text.size() || text[pos] != '>')
                    return fail("malformed end tag");
                ++pos;
                // An end tag must close the innermost open element; for example, '<a><b></a>'
                // fails at '</a>'.
                if (open.empty() || open.back() != n)
                    return fail("end tag '" + n + "' does not close " +
                                (open.empty() ? std::string("any element") : "'" + open.back() + "'"));
                open.pop_back();
                // Leaving a track ends the place where keys may go.
                if (n == "track")
                    current = nullptr;
            } else {
                ++pos;
                const std::string n = name();
                if (n.empty())
                    return fail("a tag without a name");
                if (open.empty() && root)
                    return fail("a second root element '" + n + "'");
                root = true;
                Attributes attributes;
                bool closed = false;
                while (true) {
                    skipSpace();
                    if (pos >= text.size())
                        return fail("unterminated tag '" + n + "'");
                    if (startsWith("/>")) {
                        pos += 2;
                        closed = true;
                        break;
                    }
                    if (text[pos] == '>') {
                        ++pos;
                        break;
                    }
                    const std::string key = name();
                    if (key.empty())
                        return fail("bad character in tag '" + n + "'");
                    skipSpace();
                    if (pos >= text.size() || text[pos] != '=')
                        return fail("attribute '" + key + "' without a value");
                    ++pos;
                    skipSpace();
                    std::string v;
                    if (!value(v))
                        return false;
                    // emplace reports false for a name already present, so a repeated attribute is
                    // refused.
                    if (!attributes.emplace(key, v).second)
                        return fail("attribute '" + key + "' twice");
                }
                // element() sees open before this tag is pushed, so open.back() is the tag's
                // parent.
                if (!element(n, attributes, open))
                    return false;
                if (!closed) {
                    if (open.size() >= kMaxDepth)
                        return fail("elements nested too deep");
                    open.push_back(n);
                } else if (n == "track") {
                    current = nullptr;
                }
            }
        }
        failAt = pos;
        if (!open.empty())
            return fail("element '" + open.back() + "' is not closed");
        if (!root)
            return fail("no root element");
        return true;
    }

    bool element(const std::string& n, const Attributes& a, const std::vector<std::string>& open) {
        // A track counts only as a direct child of a 'tracks' element.
        if (n == "track") {
            if (open.empty() || open.back() != "tracks")
                return fail("a track outside 'tracks'");
            auto it = a.find("name");
            if (it == a.end())
                return fail("a track without a name");
            SyncTrack t;
            t.name = it->second;
            std::string why;
            if (!SyncNames::parse(t.name, t.what, why))
                return fail(why);
            // names remembers every track name read, so a repeated name is refused.
            if (!names.emplace(t.name, 0).second)
                return fail("track '" + t.name + "' is there twice");
            tracks.push_back(t);
            current = &tracks.back();
            return true;
        }
        if (n != "key")
            return true;
        // Keys count only as direct children of the current track.
        if (!current || open.empty() || open.back() != "track")
            return fail("a key outside a track");
        std::string row, val, type;
        for (const char* required : {"row", "value", "interpolation"})
            if (!a.count(required))
                return fail(std::string("a key without '") + required + "'");
        unsigned long r = 0, t = 0;
        const std::string& rowText = a.at("row");
        // The row must be digits only and at most the timeline's last row.
        if (!number(rowText, TrackSource::lastRow(), r))
            return fail("bad row '" + rowText + "' (0 to " + std::to_string(TrackSource::lastRow()) + ")");
        const std::string& typeText = a.at("interpolation");
        if (!number(typeText, SyncNames::kEditorTypes - 1, t))
            return fail("bad interpolation '" + typeText + "' (0 step, 1 linear, 2 smooth, 3 ramp)");
        SyncKey k;
        char* end = nullptr;
        const std::string& valueText = a.at("value");
        k.value = std::strtof(valueText.c_str(), &end);
        // strtof must consume the whole text; an empty or partly numeric value such as '1.5x' is
        // refused.
        if (valueText.empty() || *end)
            return fail("bad value '" + valueText + "'");
        k.type = static_cast<int>(t);
        // Without the extra attribute, the code follows the editor's type.
        k.code = SyncNames::fromEditor(k.type);
        auto code = a.find(kCodeAttribute);
        // The attribute must be a whole decimal int. For example, a demoInterpolation of EASE_IN
        // next to interpolation 3 is kept, but next to interpolation 1 it no longer matches and
        // the key stays linear.
        if (code != a.end()) {
            errno = 0;
            const long c = std::strtol(code->second.c_str(), &end, 10);
            if (code->second.empty() || *end || errno || c < INT_MIN || c > INT_MAX)
                return fail("bad " + std::string(kCodeAttribute) + " '" + code->second + "'");
            // An editor that changed the type drops or keeps the attribute; only a matching one counts.
            if (SyncNames::toEditor(static_cast<int>(c)) == k.type)
                k.code = static_cast<int>(c);
        }
        // keys is indexed by row, so two keys at the same row of a track are refused.
        if (!current->keys.emplace(static_cast<unsigned int>(r), k).second)
            return fail("track '" + current->name + "' has two keys at row " + rowText);
        return true;
    }

    static bool number(const std::string& s, unsigned long limit, unsigned long& out) {
        // Accepts at most ten digits with no sign or space, then compares the number with the
        // limit; for example, '00012' reads as 12.
        if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::strtoul(s.c_str(), nullptr, 10);
        return out <= limit;
    }

    const std::string& text;
    const std::string& file;
    std::vector<SyncTrack>& tracks;
    std::map<std::string, int> names;
    SyncTrack* current = nullptr;
    size_t pos = 0;
    size_t failAt = 0;
    std::string message;
};
}  // namespace

std::string SyncProjectFile::write(const std::vector<SyncTrack>& tracks) {
    // The row count is at least 10000 and grows to one past the highest key: a key at row 12000
    // gives rows 12001 and endRow 12000.
    unsigned int rows = 10000;
    for (const SyncTrack& t : tracks)
        if (!t.keys.empty() && t.keys.rbegin()->first >= rows)
            rows = t.keys.rbegin()->first + 1;
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tracks rows=\"" + std::to_string(rows) +
                      "\" startRow=\"0\" endRow=\"" + std::to_string(rows - 1) + "\">\n";
    for (const SyncTrack& t : tracks) {
        out += "\t<track name=\"" + escape(t.name) + "\" folded=\"0\">\n";
        // Keys go out in ascending row order, the order of the map.
        for (const auto& entry : t.keys) {
            const SyncKey& k = entry.second;
            out += "\t\t<key row=\"" + std::to_string(entry.first) + "\" value=\"" + TrackSource::formatValue(k.value) +
                   "\" interpolation=\"" + std::to_string(k.type) + "\"";
            // The extra attribute appears only when the type alone would read back as a different
            // code: RAMP under type 3 needs none, while EASE_IN does.
            if (k.code != SyncNames::fromEditor(k.type))
                out += std::string(" ") + kCodeAttribute + "=\"" + std::to_string(k.code) + "\"";
            out += "/>\n";
        }
        out += "\t</track>\n";
    }
    return out + "</tracks>\n";
}

bool SyncProjectFile::read(const std::string& text, const std::string& file, std::vector<SyncTrack>& tracks,
                           std::string& error) {
    // tracks is emptied first; after a failure it holds whatever was read before the error.
    tracks.clear();
    return Reader(text, file, tracks).run(error);
}
