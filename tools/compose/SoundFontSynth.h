#pragma once
// The General MIDI instruments: one FluidSynth synthesizer on a sound font, whose sixteen MIDI
// channels come out as sixteen separate stereo stems (one audio group per channel), dry: reverb
// and chorus are ours. Rendering runs on the calling thread only and uses no random source, so
// the same notes give the same samples.
#include <string>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

class SoundFontSynth {
public:
    static constexpr int kChannels = 16;

    // Throws std::runtime_error when FluidSynth cannot start or the font cannot be loaded.
    SoundFontSynth(const std::string& fontPath, int rate);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    // Bank 128 makes the channel a drum kit.
    void setProgram(int channel, int bank, int program);
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);
    // Adds `frames` frames of every channel into stems[2 * channel] (left) and [2 * channel + 1].
    void render(int frames, float* stems[2 * kChannels]);

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int font_ = -1;
};
