/*
 * Loads a song folder's five text files into a Composition, in a fixed order because later files
 * refer to earlier ones: song settings (tempo, key), then instruments and drum keys, then patterns
 * (which need the drum keys), then the arrangement's sections (which need instruments and
 * patterns), then the section table (which needs the tempo). Every file is read through
 * SourceFile, which strips comments, splits words, drops empty lines and turns each error into an
 * exception carrying the file path and line number. Last, every played table row must name a
 * section defined in the arrangement.
 */
#include "tools/compose/Composition.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Upper bound for "NAME*N" repeat counts in patterns and tracks.
const int kMaxRepeat = 4096;

// A comment starts with a "#" at the start of a word ("7#" is a sharp seventh).
std::string withoutComment(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t'))
            return text.substr(0, i);
    return text;
}

// The lines of a text file without comments, split into words; empty lines are skipped.
struct SourceLine {
    // The line's number in the file, counting blank and comment lines, so errors point at the
    // right place.
    int number = 0;
    bool indented = false;
    std::vector<std::string> words;
};

class SourceFile {
public:
    explicit SourceFile(const std::string& path) : path_(path) {
        std::ifstream in(path);
        if (!in)
            throw std::runtime_error(path + ": cannot be read");
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            text = withoutComment(text);
            SourceLine line;
            line.number = number;
            // Measured after the comment is cut off.
            line.indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
            std::istringstream words(text);
            std::string w;
            while (words >> w)
                line.words.push_back(w);
            // Only lines with at least one word are kept, so every loader may read words[0]
            // without a check.
            if (!line.words.empty())
                lines_.push_back(line);
        }
    }
    const std::vector<SourceLine>& lines() const { return lines_; }
    [[noreturn]] void fail(const SourceLine& line, const std::string& what) const {
        throw std::runtime_error(path_ + ":" + std::to_string(line.number) + ": " + what);
    }
    double number(const SourceLine& line, const std::string& word) const {
        char* stop = nullptr;
        double v = std::strtod(word.c_str(), &stop);
        // Trailing characters are rejected: "12x" fails, while "1e2" reads as 100.
        if (word.empty() || *stop)
            fail(line, "\"" + word + "\" is not a number");
        return v;
    }

private:
    std::string path_;
    std::vector<SourceLine> lines_;
};

int pitchClass(const std::string& s, size_t& used) {
    static const int natural[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    used = 0;
    // Only uppercase letters are roots; -1 with `used` 0 means no note name.
    if (s.empty() || s[0] < 'A' || s[0] > 'G')
        return -1;
    int pc = natural[s[0] - 'A'];
    used = 1;
    if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
        pc += s[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Wraps the accidental: Cb gives -1 and becomes 11, B# gives 12 and becomes 0.
    return (pc + 12) % 12;
}

// 0 marks an unknown character, which the drum parser rejects.
int velocityOf(char c) {
    switch (c) {
    case 'X': return 124;
    case 'x': return 100;
    case 'o': return 72;
    case 'g': return 44;
    default: return 0;
    }
}

}  // namespace

double Instrument::get(const std::string& key, double fallback) const {
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

// Root pitch class plus the quality's intervals, so results can exceed 11: "Am7" gives {9, 12, 16,
// 19}. An unknown root or quality gives an empty list, which the loader treats as an unknown
// chord.
std::vector<int> chordPitches(const std::string& symbol) {
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},        {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},   {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},    {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}}};
    size_t used = 0;
    int root = pitchClass(symbol, used);
    auto q = qualities.find(symbol.substr(used));
    if (root < 0 || q == qualities.end())
        return {};
    std::vector<int> pitches;
    for (int i : q->second)
        pitches.push_back(root + i);
    return pitches;
}

const std::vector<std::string>& Composition::sourceFiles() {
    static const std::vector<std::string> files = {"song.txt", "instruments.txt", "patterns.txt", "arrangement.txt",
                                                   "sections.txt"};
    return files;
}

// Linear search by name; -1 when absent.
int Composition::instrumentIndex(const std::string& name) const {
    for (size_t i = 0; i < instruments.size(); ++i)
        if (instruments[i].name == name)
            return static_cast<int>(i);
    return -1;
}

Composition Composition::load(const std::string& folder) {
    Composition c;
    c.loadSong(folder + "/song.txt");
    c.loadInstruments(folder + "/instruments.txt");
    c.loadPatterns(folder + "/patterns.txt");
    c.loadArrangement(folder + "/arrangement.txt");
    c.table = SectionTable::load(folder + "/sections.txt", c.song.tempo);
    // The last row only marks where the song ends, so it needs no section.
    for (size_t i = 0; i + 1 < c.table.rows().size(); ++i) {
        const SectionRow& row = c.table.rows()[i];
        if (!c.sections.count(row.name))
            throw std::runtime_error(folder + "/sections.txt:" + std::to_string(row.line) + ": section \"" + row.name +
                                     "\" is not in arrangement.txt");
    }
    return c;
}

void Composition::loadSong(const std::string& path) {
    SourceFile file(path);
    for (const SourceLine& line : file.lines()) {
        const auto& w = line.words;
        // The whole second word must be the note: "Ab" passes, "Abx" fails because `used` stops at
        // 2.
        if (w[0] == "key" && w.size() == 3) {
            size_t used = 0;
            song.tonic = pitchClass(w[1], used);
            if (song.tonic < 0 || used != w[1].size() || (w[2] != "minor" && w[2] != "major"))
                file.fail(line, "expected: key NOTE minor|major");
            song.minor = w[2] == "minor";
            continue;
        }
        if (w.size() != 2)
            file.fail(line, "expected: NAME VALUE");
        double v = file.number(line, w[1]);
        // Each setting is taken only inside its range (tempo 40..300, ceiling below 0, reverb-room
        // 0 up to 1, reverb-damp 0..1, fade-out 0 or more); anything else gets the same error as
        // an unknown name.
        if (w[0] == "tempo" && v >= 40 && v <= 300)
            song.tempo = v;
        else if (w[0] == "loudness")
            song.loudness = v;
        else if (w[0] == "ceiling" && v < 0)
            song.ceiling = v;
        else if (w[0] == "reverb-room" && v >= 0 && v < 1)
            song.reverbRoom = v;
        else if (w[0] == "reverb-damp" && v >= 0 && v <= 1)
            song.reverbDamp = v;
        else if (w[0] == "fade-out" && v >= 0)
            song.fadeOut = v;
        else
            file.fail(line, "unknown setting or value out of range: " + w[0] + " " + w[1]);
    }
}

void Composition::loadInstruments(const std::string& path) {
    static const std::map<std::string, Instrument::Engine> engines = {
        {"gm", Instrument::SoundFont}, {"saw", Instrument::Saw}, {"sub", Instrument::Sub}, {"noise", Instrument::Noise}};
    SourceFile file(path);
    for (const SourceLine& line : file.lines()) {
        const auto& w = line.words;
        // "drum NAME KEY"; naming a drum again replaces its key, and a fractional key is cut to an
        // int.
        if (w[0] == "drum") {
            if (w.size() != 3)
                file.fail(line, "expected: drum NAME KEY");
            double key = file.number(line, w[2]);
            if (key < 0 || key > 127)
                file.fail(line, "drum key out of range 0..127");
            drumKeys[w[1]] = static_cast<int>(key);
            continue;
        }
        // Name and engine followed by SETTING VALUE pairs, so the word count must be even.
        if (w.size() < 2 || !engines.count(w[1]) || w.size() % 2)
            file.fail(line, "expected: NAME gm|saw|sub|noise [SETTING VALUE]...");
        if (instrumentIndex(w[0]) >= 0)
            file.fail(line, "instrument \"" + w[0] + "\" defined twice");
        Instrument in;
        in.name = w[0];
        in.engine = engines.at(w[1]);
        for (size_t i = 2; i < w.size(); i += 2) {
            // Only filter and shape take words; every other setting must be a number, so a bad
            // filter or shape value fails as "not a number".
            if (w[i] == "filter" && (w[i + 1] == "highpass" || w[i + 1] == "bandpass" || w[i + 1] == "lowpass"))
                in.filter = w[i + 1];
            else if (w[i] == "shape" && (w[i + 1] == "hit" || w[i + 1] == "rise" || w[i + 1] == "fall" || w[i + 1] == "swell"))
                in.shape = w[i + 1];
            else
                in.settings[w[i]] = file.number(line, w[i + 1]);
        }
        if (in.engine == Instrument::Noise && (in.filter.empty() || in.shape.empty()))
            file.fail(line, "a noise voice needs a filter and a shape");
        instruments.push_back(in);
    }
}

void Composition::loadPatterns(const std::string& path) {
    static const std::map<std::string, Pattern::Mode> modes = {
        {"drums", Pattern::Drums}, {"chord", Pattern::Chord}, {"scale", Pattern::Scale}};
    SourceFile file(path);
    const auto& lines = file.lines();
    // `i` is advanced by the inner loops, which stop at the next line starting with "pattern".
    for (size_t i = 0; i < lines.size();) {
        const SourceLine& head = lines[i++];
        const auto& w = head.words;
        // Accepts "pattern NAME MODE" or "pattern NAME MODE steps N".
        if (w[0] != "pattern" || w.size() < 3 || !modes.count(w[2]) || (w.size() != 3 && (w.size() != 5 || w[3] != "steps")))
            file.fail(head, "expected: pattern NAME drums|chord|scale [steps N]");
        Pattern p;
        p.name = w[1];
        p.mode = modes.at(w[2]);
        if (w.size() == 5) {
            double steps = file.number(head, w[4]);
            if (steps < 1 || steps > 64 || steps != static_cast<int>(steps))
                file.fail(head, "steps must be a whole number 1..64");
            p.stepsPerBar = static_cast<int>(steps);
        }
        for (const Pattern& other : patterns)
            if (other.name == p.name)
                file.fail(head, "pattern \"" + p.name + "\" defined twice");
        // Stays -1 when a drum pattern has no lines, which the whole-bar check below rejects.
        int totalSteps = -1;
        if (p.mode == Pattern::Drums) {
            // A drum named again continues its line where it stopped.
            std::map<std::string, int> length;
            const SourceLine* last = &head;
            for (; i < lines.size() && lines[i].words[0] != "pattern"; ++i) {
                const SourceLine& line = lines[i];
                last = &line;
                auto key = drumKeys.find(line.words[0]);
                if (key == drumKeys.end())
                    file.fail(line, "unknown drum \"" + line.words[0] + "\"");
                // Per-drum step counter, so a drum named again continues where its previous line
                // stopped.
                int& step = length[line.words[0]];
                for (size_t k = 1; k < line.words.size(); ++k)
                    for (char c : line.words[k]) {
                        // "|" only groups steps visually and takes no step.
                        if (c == '|')
                            continue;
                        if (c != '.' && !velocityOf(c))
                            file.fail(line, std::string("unknown drum step '") + c + "' (use . x X o g)");
                        if (c != '.')
                            p.notes.push_back({PatternNote::Drum, step, 1, key->second, 0, velocityOf(c)});
                        ++step;
                    }
            }
            // Every drum line must end on the same step: kick at 16 and snare at 12 fails.
            for (const auto& drum : length) {
                if (totalSteps >= 0 && drum.second != totalSteps)
                    file.fail(*last, "the drums of pattern \"" + p.name + "\" are not all the same length");
                totalSteps = drum.second;
            }
        } else {
            totalSteps = 0;
            for (; i < lines.size() && lines[i].words[0] != "pattern"; ++i) {
                const SourceLine& line = lines[i];
                for (const std::string& word : line.words) {
                    if (word == "|")
                        continue;
                    std::string token = word;
                    int repeat = 1;
                    // The search starts at index 1 so a leading "*" (all chord tones) is not taken
                    // as a repeat: "*" stays a note, "**4" plays it four times.
                    size_t star = word.find('*', 1);
                    if (star != std::string::npos) {
                        token = word.substr(0, star);
                        double n = file.number(line, word.substr(star + 1));
                        if (n < 1 || n > kMaxRepeat || n != static_cast<int>(n))
                            file.fail(line, "bad repeat count in \"" + word + "\"");
                        repeat = static_cast<int>(n);
                    }
                    // Every repeat takes one step, rests included.
                    for (int r = 0; r < repeat; ++r, ++totalSteps) {
                        if (token == ".")
                            continue;
                        if (token == "-") {
                            // "-" lengthens the previous note only when it ends exactly at this
                            // step: "1 - -" gives length 3, while "1 . -" fails.
                            if (p.notes.empty() || p.notes.back().step + p.notes.back().length != totalSteps)
                                file.fail(line, "\"-\" holds nothing");
                            ++p.notes.back().length;
                            continue;
                        }
                        PatternNote n;
                        n.step = totalSteps;
                        size_t pos = 1;
                        char c = token[0];
                        if (p.mode == Pattern::Chord && c == '*') {
                            n.kind = PatternNote::AllChordTones;
                        } else if (p.mode == Pattern::Chord && (c == '1' || c == '3' || c == '5' || c == '7' || c == '8')) {
                            n.kind = PatternNote::ChordTone;
                            // 1, 3, 5, 7 map to chord tones 0..3; 8 is the root an octave up.
                            n.value = c == '8' ? 0 : (c - '1') / 2;
                            n.offset = c == '8' ? 12 : 0;
                        } else if (p.mode == Pattern::Scale && c >= '1' && c <= '7') {
                            n.kind = PatternNote::ScaleDegree;
                            n.value = c - '1';
                        } else {
                            file.fail(line, "unknown note \"" + token + "\"");
                        }
                        // Marks after the note letter accumulate: "3#'" raises the third a
                        // semitone and an octave; "!" and "?" set a loud or soft velocity.
                        for (; pos < token.size(); ++pos) {
                            switch (token[pos]) {
                            case '#': n.offset += 1; break;
                            case 'b': n.offset -= 1; break;
                            case '\'': n.offset += 12; break;
                            case ',': n.offset -= 12; break;
                            case '!': n.velocity = 122; break;
                            case '?': n.velocity = 64; break;
                            default: file.fail(line, "unknown mark in \"" + token + "\" (use # b ' , ! ?)");
                            }
                        }
                        p.notes.push_back(n);
                    }
                }
            }
        }
        // Total steps must fill whole bars: 24 steps at 16 per bar fails.
        if (totalSteps <= 0 || totalSteps % p.stepsPerBar)
            file.fail(head, "pattern \"" + p.name + "\" is not a whole number of bars of " +
                                std::to_string(p.stepsPerBar) + " steps");
        p.bars = totalSteps / p.stepsPerBar;
        patterns.push_back(p);
    }
}

// Reads "section NAME" blocks; each following line sets the section's chords, its transpose, or
// adds a track.
void Composition::loadArrangement(const std::string& path) {
    SourceFile file(path);
    SectionDef* current = nullptr;
    for (const SourceLine& line : file.lines()) {
        const auto& w = line.words;
        if (w[0] == "section") {
            if (w.size() != 2)
                file.fail(line, "expected: section NAME");
            if (sections.count(w[1]))
                file.fail(line, "section \"" + w[1] + "\" defined twice");
            // Pointers into a std::map stay valid when later sections are inserted.
            current = &sections[w[1]];
            current->name = w[1];
            continue;
        }
        if (!current)
            file.fail(line, "expected: section NAME");
        if (w[0] == "chords") {
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i] != "." && chordPitches(w[i]).empty())
                    file.fail(line, "unknown chord \"" + w[i] + "\"");
                if (w[i] == "." && current->chords.empty())
                    file.fail(line, "\".\" before the first chord");
                current->chords.push_back(w[i]);
            }
            continue;
        }
        if (w[0] == "transpose" && w.size() == 2) {
            // The amount is cut to an int: 2.7 gives 2.
            current->transpose = static_cast<int>(file.number(line, w[1]));
            continue;
        }
        Track t;
        // Track line: an instrument, then pattern names, "." rests, "NAME*N" repeats, and "lowpass
        // FROM TO" or "fade FROM TO" pairs in any order.
        t.instrument = instrumentIndex(w[0]);
        if (t.instrument < 0)
            file.fail(line, "unknown instrument \"" + w[0] + "\"");
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "lowpass" || w[i] == "fade") {
                if (i + 2 >= w.size())
                    file.fail(line, "expected: " + w[i] + " FROM TO");
                double from = file.number(line, w[i + 1]), to = file.number(line, w[i + 2]);
                if (w[i] == "lowpass") {
                    if (from < 20 || to < 20 || from > 20000 || to > 20000)
                        file.fail(line, "lowpass cut-offs must be 20..20000 Hz");
                    t.lowpassFrom = from;
                    t.lowpassTo = to;
                } else {
                    t.fadeFrom = from;
                    t.fadeTo = to;
                }
                i += 2;
                continue;
            }
            std::string name = w[i];
            int repeat = 1;
            size_t star = name.find('*', 1);
            if (star != std::string::npos) {
                // The count after "*" is checked before the name is cut, so "verse*0" fails.
                double n = file.number(line, name.substr(star + 1));
                if (n < 1 || n > kMaxRepeat || n != static_cast<int>(n))
                    file.fail(line, "bad repeat count in \"" + name + "\"");
                repeat = static_cast<int>(n);
                name = name.substr(0, star);
            }
            int index = -1;
            if (name != ".") {
                for (size_t p = 0; p < patterns.size(); ++p)
                    if (patterns[p].name == name)
                        index = static_cast<int>(p);
                if (index < 0)
                    file.fail(line, "unknown pattern \"" + name + "\"");
                // Drum patterns need a SoundFont instrument on bank 128 and other patterns any
                // other instrument; noise voices take either.
                if ((patterns[index].mode == Pattern::Drums) != (instruments[t.instrument].engine == Instrument::SoundFont &&
                                                                 instruments[t.instrument].get("bank", 0) == 128) &&
                    instruments[t.instrument].engine != Instrument::Noise)
                    file.fail(line, "pattern \"" + name + "\" does not suit instrument \"" + w[0] + "\"");
            }
            // Adds `repeat` copies; a "." becomes -1, which the arranger plays as a one-bar rest.
            t.patterns.insert(t.patterns.end(), repeat, index);
        }
        if (t.patterns.empty())
            file.fail(line, "a track needs at least one pattern");
        // Chords are checked when the track line is read, so a section's chords line must come
        // before its tracks that use chord patterns.
        for (int index : t.patterns)
            if (index >= 0 && patterns[index].mode == Pattern::Chord && current->chords.empty())
                file.fail(line, "pattern \"" + patterns[index].name + "\" needs chords: give the section's chords first");
        current->tracks.push_back(t);
    }
}
