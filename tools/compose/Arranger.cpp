/*
 * Turns the loaded composition into sorted note events and per-section ramps at a given sample
 * rate. Each table row except the last is played from its bar to the next row's bar: each of its
 * tracks cycles through its pattern list, and pattern steps become frames. Chord, scale and drum
 * notes are keyed from the instrument's octave, the section's chords and transpose, and the song's
 * key. A final pass clamps keys, trims notes at the song end, drops empty ones and orders them by
 * start frame.
 */
#include "tools/compose/Arranger.h"

#include <algorithm>
#include <cmath>

namespace {

// Semitones above the tonic for scale degrees 1..7; the loader only stores values 0..6 as indexes
// here.
const int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
const int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

// Pitch class of any int, including negatives, because C++ % keeps the sign: -3 gives ((-3) + 12)
// % 12 = 9.
int wrap12(int v) { return ((v % 12) + 12) % 12; }

}  // namespace

int64_t Arrangement::frameOfBar(double bar) const { return std::llround(bar * framesPerBar); }

Arrangement Arranger::arrange(const Composition& c, int rate) {
    Arrangement a;
    a.rate = rate;
    // Four beats per bar at `tempo` beats a minute: 44100 Hz at 120 gives 44100 * 240 / 120 =
    // 88200 frames.
    a.framesPerBar = rate * 4 * 60.0 / c.song.tempo;
    a.frames = a.frameOfBar(c.table.end().bar);
    const auto kick = c.drumKeys.find("kick");
    // -1 when no drum is named "kick"; drum keys are 0..127, so no note is then marked as a kick.
    const int kickKey = kick == c.drumKeys.end() ? -1 : kick->second;

    const auto& rows = c.table.rows();
    // The last row is never played itself; it only gives the bar where the row before it stops.
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const SectionDef& section = c.sections.at(rows[r].name);
        const double firstBar = rows[r].bar, bars = rows[r + 1].bar - firstBar;
        std::vector<std::string> chords = section.chords;
        // "." repeats the chord before it; the loader rejects "." as a section's first chord, so
        // entry 0 is always a real chord.
        for (size_t i = 1; i < chords.size(); ++i)
            if (chords[i] == ".")
                chords[i] = chords[i - 1];
        for (const Track& track : section.tracks) {
            const Instrument& in = c.instruments[track.instrument];
            // MIDI numbering puts octave 4 at 12 * 5 = 60.
            const int base = 12 * (static_cast<int>(in.get("octave", 4)) + 1);
            const int voicing = static_cast<int>(in.get("voicing", 4));
            const double gate = in.get("gate", 0.9);
            // A ramp is recorded only when the track asked for a lowpass (the loader keeps
            // cut-offs at 20 Hz or more) or a non-zero fade.
            if (track.lowpassFrom > 0 || track.fadeFrom != 0 || track.fadeTo != 0)
                a.ramps.push_back({track.instrument, a.frameOfBar(firstBar), a.frameOfBar(firstBar + bars),
                                   track.lowpassFrom, track.lowpassTo, track.fadeFrom, track.fadeTo});
            double bar = 0;
            // Patterns repeat in order until the section is filled; a -1 entry ("." in the
            // arrangement) rests one bar. The last pattern may run past the section end.
            for (size_t i = 0; bar < bars; ++i) {
                int index = track.patterns[i % track.patterns.size()];
                if (index < 0) {
                    bar += 1;
                    continue;
                }
                const Pattern& p = c.patterns[index];
                for (const PatternNote& n : p.notes) {
                    // Position in bars from the section start: step 6 of a 16-step pattern placed
                    // at bar 2 gives 2.375.
                    const double at = bar + static_cast<double>(n.step) / p.stepsPerBar;
                    // Notes of an overrunning pattern that fall beyond the section are dropped.
                    if (at >= bars)
                        continue;
                    NoteEvent e;
                    e.instrument = track.instrument;
                    e.start = a.frameOfBar(firstBar + at);
                    e.velocity = n.velocity;
                    // Drums last one step; melodic notes last their held steps times the gate.
                    // Length 2, gate 0.9, 16 steps, 88200 frames a bar gives round(1.8 * 88200 /
                    // 16) = 9923 frames.
                    const double steps = n.kind == PatternNote::Drum ? 1.0 : n.length * gate;
                    e.length = std::max<int64_t>(1, std::llround(steps * a.framesPerBar / p.stepsPerBar));
                    // Chords change once a bar and cycle: bar 5 of a four-chord section uses chord
                    // 1. Without chords, root 0 stands in.
                    const std::vector<int> pitches =
                        chords.empty() ? std::vector<int>{0} : chordPitches(chords[static_cast<size_t>(at) % chords.size()]);
                    switch (n.kind) {
                    case PatternNote::Drum:
                        e.key = n.value;
                        e.kick = n.value == kickKey;
                        a.notes.push_back(e);
                        break;
                    case PatternNote::ChordTone:
                        // Chord-tone values 0..3 select root, third, fifth, seventh; a seventh
                        // asked of a triad falls back to the root an octave up.
                        e.key = base + n.offset + section.transpose +
                                (n.value < static_cast<int>(pitches.size()) ? pitches[n.value] : pitches[0] + 12);
                        a.notes.push_back(e);
                        break;
                    case PatternNote::AllChordTones:
                        for (int pitch : pitches) {
                            // Each tone is wrapped into the 12 semitones starting `voicing` above
                            // `base`: with voicing 4, C (0) lands at base + 12 and G (7) at base +
                            // 7.
                            e.key = base + voicing + n.offset + wrap12(pitch + section.transpose - voicing);
                            a.notes.push_back(e);
                        }
                        break;
                    case PatternNote::ScaleDegree:
                        e.key = base + c.song.tonic + (c.song.minor ? kMinorScale : kMajorScale)[n.value] + n.offset +
                                section.transpose;
                        a.notes.push_back(e);
                        break;
                    }
                }
                // The next pattern starts where this one's whole bars end.
                bar += p.bars;
            }
        }
    }
    for (NoteEvent& e : a.notes) {
        e.key = std::clamp(e.key, 0, 127);
        // Notes running past the song end are shortened; those starting at or after it get a
        // length of zero or less and are removed below.
        e.length = std::min(e.length, a.frames - e.start);
    }
    a.notes.erase(std::remove_if(a.notes.begin(), a.notes.end(), [](const NoteEvent& e) { return e.length <= 0; }),
                  a.notes.end());
    // Stable, so notes with equal starts keep the order they were generated in: section, track,
    // pattern.
    std::stable_sort(a.notes.begin(), a.notes.end(),
                     [](const NoteEvent& x, const NoteEvent& y) { return x.start < y.start; });
    return a;
}
