#pragma once
// The composition as read from its folder of text files (see the comments at the top of each):
//   song.txt         tempo, key and master settings
//   instruments.txt  the instruments (sound font programs or voices of our own), their mixing,
//                    and the drum names
//   patterns.txt     the patterns: drum grids, chord-relative and scale-relative note steps
//   arrangement.txt  what every named section plays: chords, transposition, tracks
//   sections.txt     the section table (SectionTable): which section plays at which bar
// Everything is checked while reading; a fault throws std::runtime_error naming file and line.
#include <map>
#include <string>
#include <vector>

#include "tools/compose/SectionTable.h"

struct Instrument {
    enum Engine { SoundFont, Saw, Sub, Noise };
    std::string name;
    Engine engine = SoundFont;
    std::map<std::string, double> settings;
    std::string filter;  // noise voices: "highpass", "bandpass" or "lowpass"
    std::string shape;   // noise voices: "hit", "rise", "fall" or "swell"

    double get(const std::string& key, double fallback) const;
};

// One note of a pattern, in steps from the pattern's start.
struct PatternNote {
    enum Kind { Drum, ChordTone, AllChordTones, ScaleDegree };
    Kind kind = Drum;
    int step = 0;
    int length = 1;   // in steps
    int value = 0;    // drum key; chord tone 0..3; scale degree 0..6
    int offset = 0;   // semitones: octave marks and accidentals
    int velocity = 100;
};

struct Pattern {
    enum Mode { Drums, Chord, Scale };
    std::string name;
    Mode mode = Drums;
    int stepsPerBar = 16;
    int bars = 1;
    std::vector<PatternNote> notes;
};

// One instrument's part in a section: patterns played one after the other, repeated to fill the
// section, with optional ramps over the section of a low-pass cut-off and of a gain.
struct Track {
    int instrument = 0;
    std::vector<int> patterns;  // -1: a bar of rest
    double lowpassFrom = 0, lowpassTo = 0;  // Hz; 0: open
    double fadeFrom = 0, fadeTo = 0;        // dB
};

struct SectionDef {
    std::string name;
    std::vector<std::string> chords;  // one a bar, repeated; "." keeps the one before
    int transpose = 0;
    std::vector<Track> tracks;
};

struct SongSettings {
    double tempo = 150;
    int tonic = 9;        // pitch class of the key
    bool minor = true;
    double loudness = -14;  // integrated, LUFS
    double ceiling = -1.5;  // true peak, dBTP
    double reverbRoom = 0.8, reverbDamp = 0.4;
    double fadeOut = 1.0;   // seconds of fade before the end
};

class Composition {
public:
    static Composition load(const std::string& folder);

    SongSettings song;
    std::vector<Instrument> instruments;
    std::map<std::string, int> drumKeys;
    std::vector<Pattern> patterns;
    std::map<std::string, SectionDef> sections;
    SectionTable table;

    int instrumentIndex(const std::string& name) const;  // -1 when unknown
    static const std::vector<std::string>& sourceFiles();

private:
    void loadSong(const std::string& path);
    void loadInstruments(const std::string& path);
    void loadPatterns(const std::string& path);
    void loadArrangement(const std::string& path);
};

// Pitches of a chord symbol (C, Am, G7, Fmaj7, Dm7, Esus4, Bdim, Cadd9, Amadd9) as semitones above
// C of the root's octave; empty for an unknown symbol.
std::vector<int> chordPitches(const std::string& symbol);
