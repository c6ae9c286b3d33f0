/*
 * Wraps one FluidSynth instance set up so each of its kChannels MIDI channels renders into its own
 * stereo pair, with the built-in reverb and chorus off. Programs are chosen per channel after
 * construction. Note events are then sent between render calls, each render producing the frames
 * up to the next event.
 */
#include "tools/compose/SoundFontSynth.h"

#include <fluidsynth.h>

#include <stdexcept>

SoundFontSynth::SoundFontSynth(const std::string& fontPath, int rate) {
    // Silences FluidSynth's warning, info and debug messages.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings_ = new_fluid_settings();
    if (!settings_)
        throw std::runtime_error("FluidSynth could not start");
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // With as many audio groups as channels, each MIDI channel renders to its own stereo pair
    // among render's 2 × kChannels outputs.
    fluid_settings_setint(settings_, "synth.audio-groups", kChannels);
    fluid_settings_setint(settings_, "synth.audio-channels", kChannels);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);  // no mixer threads
    fluid_settings_setint(settings_, "synth.polyphony", 512);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    synth_ = new_fluid_synth(settings_);
    if (!synth_)
        throw std::runtime_error("FluidSynth could not start");
    // font_ is the id that setProgram selects programs from.
    font_ = fluid_synth_sfload(synth_, fontPath.c_str(), 1);
    if (font_ == FLUID_FAILED)
        throw std::runtime_error(fontPath + ": not a readable sound font");
    for (int c = 0; c < kChannels; ++c) {
        // Standard MIDI controllers: 7 is volume at full, 10 is pan at centre, and 91 and 93 are
        // the reverb and chorus sends at 0.
        fluid_synth_cc(synth_, c, 7, 127);   // levels and panning are set in our mix
        fluid_synth_cc(synth_, c, 10, 64);
        fluid_synth_cc(synth_, c, 91, 0);
        fluid_synth_cc(synth_, c, 93, 0);
    }
}

SoundFontSynth::~SoundFontSynth() {
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

void SoundFontSynth::setProgram(int channel, int bank, int program) {
    // Bank 128 is the General MIDI percussion bank, so such a channel is made a drum channel
    // before the program is selected.
    fluid_synth_set_channel_type(synth_, channel, bank == 128 ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    if (fluid_synth_program_select(synth_, channel, font_, bank, program) != FLUID_OK)
        throw std::runtime_error("the sound font has no program " + std::to_string(program) + " in bank " +
                                 std::to_string(bank));
}

void SoundFontSynth::noteOn(int channel, int key, int velocity) { fluid_synth_noteon(synth_, channel, key, velocity); }

void SoundFontSynth::noteOff(int channel, int key) { fluid_synth_noteoff(synth_, channel, key); }

void SoundFontSynth::render(int frames, float* stems[2 * kChannels]) {
    // Every stem pointer needs room for frames samples. Channel c's left and right come out in
    // stems 2c and 2c + 1.
    fluid_synth_process(synth_, frames, 0, nullptr, 2 * kChannels, stems);
}
