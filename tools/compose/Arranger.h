#pragma once
// Turns a composition into timed notes: every section of the table plays its tracks' patterns in
// turn, over its chords and transposition, from its bar to the next section's.
#include <cstdint>
#include <vector>

#include "tools/compose/Composition.h"

struct NoteEvent {
    int instrument = 0;
    int64_t start = 0;   // frame
    int64_t length = 0;  // frames
    int key = 60;        // MIDI note number
    int velocity = 100;
    bool kick = false;   // a kick drum: ducks the instruments that ask for it
};

// A track's ramps over one section (see Track).
struct TrackRamp {
    int instrument = 0;
    int64_t start = 0, end = 0;
    double lowpassFrom = 0, lowpassTo = 0;
    double fadeFrom = 0, fadeTo = 0;
};

struct Arrangement {
    int rate = 44100;
    double framesPerBar = 0;
    int64_t frames = 0;  // the whole song, up to the table's "end"
    std::vector<NoteEvent> notes;  // by start frame
    std::vector<TrackRamp> ramps;

    int64_t frameOfBar(double bar) const;
};

class Arranger {
public:
    Arranger() = delete;
    static Arrangement arrange(const Composition& composition, int rate);
};
