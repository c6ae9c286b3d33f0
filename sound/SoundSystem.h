#pragma once
// The program's own small sound library: a music sound decoded whole into memory, played on one
// channel through SDL audio, with its length, position, seeking and spectrum. Plain calls on opaque
// handles; every call returns an FMOD_RESULT (FMOD_OK is 0) and none throws.
//
// Ownership: a system owns the sounds created on it and its one channel; FMOD_System_Release frees
// them all. FMOD_Sound_Release frees one sound early (and stops the channel when it plays it).
// Threads: call from one thread. Mixing runs on SDL's audio thread, or, when no audio device can be
// opened, on a thread of the library that renders silently in real time, so positions still advance.

struct FMOD_SYSTEM;
struct FMOD_SOUND;
struct FMOD_CHANNEL;

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_HANDLE = 1,  // a null handle
    FMOD_ERR_INVALID_PARAM = 2,   // an argument out of range
    FMOD_ERR_UNINITIALIZED = 3,   // FMOD_System_Init has not succeeded yet
    FMOD_ERR_INITIALIZED = 4,     // FMOD_System_Init called twice
    FMOD_ERR_FILE_NOT_FOUND = 5,  // the path cannot be read
    FMOD_ERR_FORMAT = 6,          // the data holds no audio that this library plays
};

// Why the last FMOD_System_CreateSound on `system` failed, in words; "" after a success.
const char* FMOD_System_GetLastError(FMOD_SYSTEM* system);

// No initialisation flags are defined; any value is accepted. The music is played as it is, never
// sped up, slowed down or skipped to follow a clock: callers that keep time follow the position.
typedef unsigned int FMOD_INITFLAGS;

typedef unsigned int FMOD_MODE;
const FMOD_MODE FMOD_SOFTWARE = 0x40;      // accepted; all mixing is in software anyway
const FMOD_MODE FMOD_OPENMEMORY = 0x800;   // the name argument points at the encoded bytes

typedef unsigned int FMOD_TIMEUNIT;
const FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1;

// Channel indices for FMOD_System_PlaySound besides 0 .. channels-1; all play on the one channel.
const int FMOD_CHANNEL_FREE = -1;
const int FMOD_CHANNEL_REUSE = -2;

const int FMOD_WINDOW_HAMMING = 2;  // the one spectrum window offered
const int FMOD_SPECTRUM_MAX = 8192; // most spectrum values per call

// Extra arguments of FMOD_System_CreateSound. cbsize must be at least sizeof(FMOD_CREATESOUNDEXINFO);
// length is the byte count of the data given with FMOD_OPENMEMORY.
struct FMOD_CREATESOUNDEXINFO {
    int cbsize;
    unsigned int length;
};

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system);
FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version);
// Opens the audio output (or the silent stand-in, reported in one log line) at the device's own
// rate and buffer size. maxChannels 1..4096.
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);
// Decodes the whole sound now: from memory (FMOD_OPENMEMORY, exinfo->length bytes, copied) or from
// the path nameOrData. MP3 (MPEG audio layers 1-3) at any one rate (resampled at a fixed ratio
// when it is not the output's), mono or stereo; a stream whose rate changes midway is refused.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* nameOrData, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound);
// Starts the sound at position 0 on the system's channel, replacing what played there.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, int channelIndex, FMOD_SOUND* sound, bool paused,
                                  FMOD_CHANNEL** channel);
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system);

FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, unsigned int* length, FMOD_TIMEUNIT unit);
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound);

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, bool paused);
// The position the listener hears now: what sits in the device's buffers is not counted yet.
// While playing it advances with the device's pace, which may differ slightly from real time.
FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, unsigned int* position, FMOD_TIMEUNIT unit);
// Positions past the sound's length are refused.
FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL* channel, unsigned int position, FMOD_TIMEUNIT unit);
// numValues linear magnitudes (1 .. FMOD_SPECTRUM_MAX), value k at k * rate / (2 * numValues) Hz, of
// channel channelOffset (0 left, 1 right) over a stretch of at least 2048 samples that ends at the
// heard position (FrequencyAnalyser: its scale and bands). A full-scale sine reads about 1.0 in the
// value of its band; silence reads 0, and so does every value once the sound's end has been heard.
// Allocates only the first time a size is used.
FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrum, int numValues, int channelOffset,
                                     int windowType);
// isPlaying may be null. The channel stops playing when the sound's end is heard, or on FMOD_Channel_Stop.
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, bool* isPlaying);
FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel);
