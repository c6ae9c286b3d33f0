/*
 * Renders frames [from, to) of an arrangement block by block. Setup gives each sound font
 * instrument its own MIDI channel on one shared synth. It turns the sound font notes overlapping
 * the range into sorted on and off events, and keeps the other notes for synth voices. Each block
 * is cut at the next section border. The synth runs between events into per-channel stems, and
 * voices are created as their notes come due. Every instrument's signal then passes through its
 * StemChain into the mix and the reverb send. The reverb's wet output is added to the mix, which
 * is appended to the interleaved result.
 */
#include "tools/compose/Renderer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "tools/compose/Reverb.h"
#include "tools/compose/SoundFontSynth.h"
#include "tools/compose/StemChain.h"
#include "tools/compose/SynthVoice.h"

namespace {

// Upper bound on a block's length; blocks also end early at section borders.
const int kBlock = 1024;

struct MidiEvent {
    int64_t frame;
    bool on;
    int channel, key, velocity;
};

}  // namespace

std::vector<float> Renderer::render(const Composition& c, const Arrangement& a, const Options& o, StemLevels* levels) {
    const int count = static_cast<int>(c.instruments.size());
    // Every sound font instrument gets a MIDI channel of its own, so it comes out as its own stem.
    std::vector<int> channel(count, -1);
    std::unique_ptr<SoundFontSynth> synth;
    int nextChannel = 0;
    for (int i = 0; i < count; ++i) {
        const Instrument& in = c.instruments[i];
        if (in.engine != Instrument::SoundFont)
            continue;
        const int bank = static_cast<int>(in.get("bank", 0));
        if (nextChannel >= SoundFontSynth::kChannels)
            throw std::runtime_error("more sound font instruments than MIDI channels");
        channel[i] = nextChannel++;
        // The synth is built only when some instrument needs it, so a song made only of voices
        // never opens the sound font.
        if (!synth)
            synth.reset(new SoundFontSynth(o.soundFont, a.rate));
        try {
            synth->setProgram(channel[i], bank, static_cast<int>(in.get("program", 0)));
        } catch (const std::runtime_error& e) {
            // The library's message is prefixed with the instrument's name.
            throw std::runtime_error("instrument \"" + in.name + "\": " + e.what());
        }
    }

    std::vector<MidiEvent> midi;
    std::vector<const NoteEvent*> voiceNotes;
    for (const NoteEvent& n : a.notes) {
        // Notes lying wholly outside [from, to) are skipped.
        if (n.start >= o.to || n.start + n.length <= o.from)
            continue;
        if (channel[n.instrument] >= 0) {
            // A note begun before from sounds from from on. Its off event may lie at or past to,
            // and is then never sent.
            midi.push_back({std::max(n.start, o.from), true, channel[n.instrument], n.key, n.velocity});
            midi.push_back({n.start + n.length, false, channel[n.instrument], n.key, 0});
        } else {
            voiceNotes.push_back(&n);
        }
    }
    // Offs before ons at the same frame, so a repeated note starts again.
    std::stable_sort(midi.begin(), midi.end(), [](const MidiEvent& x, const MidiEvent& y) {
        return x.frame != y.frame ? x.frame < y.frame : (!x.on && y.on);
    });

    std::vector<StemChain> chains;
    for (int i = 0; i < count; ++i)
        chains.emplace_back(c.instruments[i], i, a);
    Reverb reverb(c.song.reverbRoom, c.song.reverbDamp, a.rate);

    const auto& rows = c.table.rows();
    if (levels) {
        // Sized to rows.size() - 1 sections, because the last row is end.
        levels->power.assign(count, std::vector<double>(rows.size() - 1, 0.0));
        levels->frames.assign(rows.size() - 1, 0);
    }
    size_t section = 0;

    std::vector<std::vector<float>> fontStems(2 * SoundFontSynth::kChannels, std::vector<float>(kBlock));
    std::vector<float> voiceLeft(kBlock), voiceRight(kBlock);
    std::vector<float> mixLeft(kBlock), mixRight(kBlock), sendLeft(kBlock), sendRight(kBlock);
    std::vector<std::unique_ptr<SynthVoice>> voices;
    std::vector<int> voiceInstrument;
    size_t nextMidi = 0, nextVoice = 0;

    std::vector<float> out;
    out.reserve(static_cast<size_t>(2 * (o.to - o.from)));
    for (int64_t block = o.from, next = 0; block < o.to; block = next) {
        // Blocks end on section borders, so the levels are counted for the right section.
        while (section + 2 < rows.size() && a.frameOfBar(rows[section + 1].bar) <= block)
            ++section;
        // section advances only while the row after it is a real section rather than end. The
        // border is that next section's start frame, or to.
        int64_t border = o.to;
        if (section + 2 < rows.size())
            border = std::min(border, a.frameOfBar(rows[section + 1].bar));
        // A block starting 300 frames before a border is 300 frames long, so the next block starts
        // exactly on the border.
        const int frames = static_cast<int>(std::min<int64_t>(kBlock, border - block));
        next = block + frames;
        std::fill(mixLeft.begin(), mixLeft.end(), 0.0f);
        std::fill(mixRight.begin(), mixRight.end(), 0.0f);
        std::fill(sendLeft.begin(), sendLeft.end(), 0.0f);
        std::fill(sendRight.begin(), sendRight.end(), 0.0f);
        if (synth) {
            for (auto& s : fontStems)
                std::fill(s.begin(), s.end(), 0.0f);
            // done counts the frames rendered so far. Events due at or before the current frame
            // are sent first, then the synth renders up to the next event's frame, so each event
            // lands on its exact frame.
            int done = 0;
            while (done < frames) {
                while (nextMidi < midi.size() && midi[nextMidi].frame <= block + done) {
                    const MidiEvent& e = midi[nextMidi++];
                    if (e.on)
                        synth->noteOn(e.channel, e.key, e.velocity);
                    else
                        synth->noteOff(e.channel, e.key);
                }
                int until = frames;
                if (nextMidi < midi.size())
                    until = static_cast<int>(std::min<int64_t>(frames, midi[nextMidi].frame - block));
                // The pointers advance by done, so each rendered piece lands after the previous
                // one in the stems.
                float* outs[2 * SoundFontSynth::kChannels];
                for (int s = 0; s < 2 * SoundFontSynth::kChannels; ++s)
                    outs[s] = fontStems[s].data() + done;
                synth->render(until - done, outs);
                done = until;
            }
        }
        // Voice notes are taken in the order of a.notes, stopping at the first one that starts
        // after this block.
        while (nextVoice < voiceNotes.size() && voiceNotes[nextVoice]->start < block + frames) {
            const NoteEvent& n = *voiceNotes[nextVoice++];
            voices.push_back(SynthVoice::create(c.instruments[n.instrument], n, a.rate));
            voiceInstrument.push_back(n.instrument);
        }
        for (int i = 0; i < count; ++i) {
            float *left, *right;
            if (channel[i] >= 0) {
                left = fontStems[2 * channel[i]].data();
                right = fontStems[2 * channel[i] + 1].data();
            } else {
                // Each voice instrument gets its own buffer, cleared before its voices are summed
                // into it.
                std::fill(voiceLeft.begin(), voiceLeft.end(), 0.0f);
                std::fill(voiceRight.begin(), voiceRight.end(), 0.0f);
                for (size_t v = 0; v < voices.size(); ++v)
                    if (voiceInstrument[v] == i)
                        voices[v]->render(block, frames, voiceLeft.data(), voiceRight.data());
                left = voiceLeft.data();
                right = voiceRight.data();
            }
            chains[i].process(block, frames, left, right, mixLeft.data(), mixRight.data(), sendLeft.data(),
                              sendRight.data());
            // Levels are the sums of squares of the left and right buffers as they stand after the
            // chain's process call.
            if (levels)
                for (int f = 0; f < frames; ++f)
                    levels->power[i][section] += left[f] * left[f] + right[f] * right[f];
        }
        if (levels)
            levels->frames[section] += frames;
        // Walks backwards so that erasing keeps the earlier indices valid. voiceInstrument is
        // erased in step so the two vectors stay parallel.
        for (size_t v = voices.size(); v-- > 0;)
            if (voices[v]->finished(block + frames)) {
                voices.erase(voices.begin() + v);
                voiceInstrument.erase(voiceInstrument.begin() + v);
            }
        // Adds the wet reverb of this block's summed sends into the mix.
        reverb.process(sendLeft.data(), sendRight.data(), frames, mixLeft.data(), mixRight.data());
        for (int f = 0; f < frames; ++f) {
            out.push_back(mixLeft[f]);
            out.push_back(mixRight[f]);
        }
    }
    return out;
}
