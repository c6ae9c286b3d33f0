/*
 * Provides a C-style sound API over this module's parts. FMOD_SYSTEM owns the decoded sounds, the
 * Mixer, the audio output, the spectrum analyser and the one channel handed out for every play.
 * Init must come before CreateSound and PlaySound, and a nonzero maxChannels marks it as done.
 * CreateSound reads a file or takes memory, decodes it with Mp3Decoder and keeps the result. The
 * channel calls forward to the Mixer with the current steady-clock time and convert between sound
 * frames and milliseconds.
 */
#include "sound/SoundSystem.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "sound/AudioOutput.h"
#include "sound/Mixer.h"
#include "sound/Mp3Decoder.h"
#include "sound/FrequencyAnalyser.h"

// A decoded sound and the system that created it; PlaySound checks that system, and Release uses
// it to find the list that owns the sound.
struct FMOD_SOUND {
    FMOD_SYSTEM* system;
    PcmData pcm;
};

// Carries only its system: all playback state lives in that system's Mixer.
struct FMOD_CHANNEL {
    FMOD_SYSTEM* system;
};

struct FMOD_SYSTEM {
    // The mixer is declared before the output, so it exists when the output is built around it;
    // the channel points back at this system.
    FMOD_SYSTEM() : output(mixer), channel{this} {}
    // Members are destroyed in reverse: the output stops calling the mixer before the sounds go.
    std::vector<std::unique_ptr<FMOD_SOUND>> sounds;
    Mixer mixer;
    AudioOutput output;
    FrequencyAnalyser spectrum;
    FMOD_CHANNEL channel;
    int maxChannels = 0;  // 0 until FMOD_System_Init
    std::string lastError;  // of the last FMOD_System_CreateSound
};

namespace {
const unsigned int kVersion = 0x00010000;

Mixer::Clock::time_point now() { return Mixer::Clock::now(); }

// False when the file cannot be opened or a read fails partway; an empty file gives true with no
// bytes, which the decoder then refuses.
bool readFile(const char* path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}  // namespace

// maxChannels stays 0, so creating and playing sounds are refused until FMOD_System_Init.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system) {
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new FMOD_SYSTEM();
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version) {
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!version)
        return FMOD_ERR_INVALID_PARAM;
    *version = kVersion;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels, FMOD_INITFLAGS, void*) {
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    // A second Init is refused, so the output is opened at most once per system.
    if (system->maxChannels)
        return FMOD_ERR_INITIALIZED;
    // The count only bounds the channel indices PlaySound accepts; there is still just one
    // channel.
    if (maxChannels < 1 || maxChannels > 4096)
        return FMOD_ERR_INVALID_PARAM;
    system->maxChannels = maxChannels;
    system->output.open();
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* nameOrData, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound) {
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!nameOrData || !sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!system->maxChannels)
        return FMOD_ERR_UNINITIALIZED;
    // Cleared on each call that gets this far, so GetLastError reports only this call's failure;
    // the argument checks above leave the earlier text.
    system->lastError.clear();
    std::vector<unsigned char> fromDisk;
    // In memory mode nameOrData is the data itself, exinfo->length bytes long.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(nameOrData);
    size_t size = 0;
    if (mode & FMOD_OPENMEMORY) {
        // Refused when the caller's cbsize is smaller than the structure read here.
        if (!exinfo || exinfo->cbsize < static_cast<int>(sizeof(FMOD_CREATESOUNDEXINFO)))
            return FMOD_ERR_INVALID_PARAM;
        size = exinfo->length;
    } else {
        if (!readFile(nameOrData, fromDisk)) {
            system->lastError = "cannot be read";
            return FMOD_ERR_FILE_NOT_FOUND;
        }
        bytes = fromDisk.data();
        size = fromDisk.size();
    }
    // Listed only after a successful decode; on failure the unique_ptr frees it and *sound stays
    // null.
    auto created = std::make_unique<FMOD_SOUND>();
    created->system = system;
    if (!Mp3Decoder::decode(bytes, size, created->pcm, system->lastError))
        return FMOD_ERR_FORMAT;
    *sound = created.get();
    system->sounds.push_back(std::move(created));
    return FMOD_OK;
}

// An empty string for a null system; the pointer lasts until lastError next changes.
const char* FMOD_System_GetLastError(FMOD_SYSTEM* system) { return system ? system->lastError.c_str() : ""; }

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, int channelIndex, FMOD_SOUND* sound, bool paused,
                                  FMOD_CHANNEL** channel) {
    if (!system || !sound)
        return FMOD_ERR_INVALID_HANDLE;
    if (!system->maxChannels)
        return FMOD_ERR_UNINITIALIZED;
    // Any index from FMOD_CHANNEL_REUSE to maxChannels - 1 is accepted, and all play on the one
    // channel, replacing its sound.
    if (sound->system != system || channelIndex < FMOD_CHANNEL_REUSE || channelIndex >= system->maxChannels)
        return FMOD_ERR_INVALID_PARAM;
    system->mixer.start(&sound->pcm, paused, now());
    if (channel)
        *channel = &system->channel;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system) {
    // Mixing runs on the output's thread; there is nothing to do per frame.
    return system ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system) {
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    // The output is closed first, so render is no longer called while the system's members are
    // destroyed.
    system->output.close();
    delete system;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, unsigned int* length, FMOD_TIMEUNIT unit) {
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    if (!length || unit != FMOD_TIMEUNIT_MS)
        return FMOD_ERR_INVALID_PARAM;
    *length = sound->pcm.lengthMs();
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound) {
    if (!sound)
        return FMOD_ERR_INVALID_HANDLE;
    FMOD_SYSTEM* system = sound->system;
    // The mixer lets go of the sound before its samples are freed, so the output thread stops
    // reading them.
    system->mixer.forget(&sound->pcm);
    auto& sounds = system->sounds;
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(), [sound](const auto& s) { return s.get() == sound; }),
                 sounds.end());
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, bool paused) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    // The time is read here, so a pause freezes the position heard at this call.
    channel->system->mixer.setPaused(paused, now());
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, unsigned int* position, FMOD_TIMEUNIT unit) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!position || unit != FMOD_TIMEUNIT_MS)
        return FMOD_ERR_INVALID_PARAM;
    double frame = 0;
    const PcmData* pcm = channel->system->mixer.heard(now(), frame);
    *position = pcm ? static_cast<unsigned int>(frame * 1000 / pcm->rate) : 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL* channel, unsigned int position, FMOD_TIMEUNIT unit) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (unit != FMOD_TIMEUNIT_MS)
        return FMOD_ERR_INVALID_PARAM;
    const PcmData* pcm = channel->system->mixer.sound();
    // No sound on the channel, so there is nothing to seek in.
    if (!pcm)
        return FMOD_ERR_INVALID_HANDLE;
    // Rounded down to a frame: 1500 ms at 44100 Hz is frame 66150. The mixer refuses a frame past
    // the end.
    const uint64_t frame = uint64_t(position) * pcm->rate / 1000;
    return channel->system->mixer.setPosition(frame, now()) ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numValues, int channelOffset,
                                     int windowType) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    if (!spectrum || windowType != FMOD_WINDOW_HAMMING || numValues < 1 || numValues > FMOD_SPECTRUM_MAX ||
        channelOffset < 0 || channelOffset > 1)
        return FMOD_ERR_INVALID_PARAM;
    double frame = 0;
    const PcmData* pcm = channel->system->mixer.heard(now(), frame);
    // An empty channel reads as silence rather than an error.
    if (!pcm) {
        std::fill(spectrum, spectrum + numValues, 0.0f);
        return FMOD_OK;
    }
    // The heard fractional frame is cut down to a whole frame, which ends the analysed stretch.
    channel->system->spectrum.analyse(*pcm, static_cast<uint64_t>(frame), channelOffset, numValues, spectrum);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, bool* isPlaying) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    // A null pointer is accepted and simply not written.
    if (isPlaying)
        *isPlaying = channel->system->mixer.isPlaying(now());
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel) {
    if (!channel)
        return FMOD_ERR_INVALID_HANDLE;
    // The channel's sound is cleared entirely, so a later GetPosition reads 0 and SetPosition
    // fails.
    channel->system->mixer.stop();
    return FMOD_OK;
}
