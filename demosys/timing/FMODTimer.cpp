/*
 * Drives the demo clock from music played through FMOD, and keeps the clock running by itself once
 * the music has ended or a requested time lies past it. init creates the FMOD system, loads the
 * sound from the archive or the file system, starts it paused and anchors the clock at 0; dispose
 * releases what init made and runs from the destructor. anchorTo resets the clock, updateSystem
 * each frame lets it follow the channel position or run alone, and getTime reads it, or the frozen
 * value while paused.
 */
#include "demosys/timing/FMODTimer.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "krvutils/File.h"
#include "krvutils/KRVIO.h"

FMODTimer::FMODTimer(std::string fileName, unsigned int rowRate)
    : leftSpectrum(new float[kSpectrumSize]()), rightSpectrum(new float[kSpectrumSize]()), fileName(fileName) {
    this->rowRate = rowRate;
    // Starts paused, so getTime returns frozen until play is called.
    paused = true;
}

FMODTimer::~FMODTimer() {
    dispose();
    delete[] leftSpectrum;
    delete[] rightSpectrum;
}

bool FMODTimer::init() {
    FMOD_RESULT result = FMOD_System_Create(&system);
    if (result != FMOD_OK) {
        std::cout << "Failed to create the FMOD System object! Error code: " << result << std::endl;
        message = "Failed to initialize FMOD!";
        return false;
    }
    unsigned int version = 0;
    FMOD_System_GetVersion(system, &version);
    std::cout << "Fmod Version = " << version << std::endl;
    // 0x4000: the flags this program has always passed; the sound library defines none.
    result = FMOD_System_Init(system, 32, 0x4000, nullptr);
    if (result != FMOD_OK) {
        std::cout << "Failed to initialize FMOD! Error code: " << result << std::endl;
        message = "Failed to initialize FMOD!";
        return false;
    }

    FMOD_RESULT created = FMOD_OK;
    if (KRVIO::ResourceType == KRVIO::KRV_RESOURCES_7Z) {
        File* file = KRVIO::loadFile(fileName);
        if (!file || !file->exists()) {
            delete file;
            std::cout << "Error code: " << 0 << std::endl;
            message = "FMOD Init : Failed to load soundfile from archive!";
            return false;
        }
        // The archive bytes are copied into a vector before the File is deleted; FMOD_OPENMEMORY
        // with info.length makes FMOD read the sound from this buffer.
        std::vector<unsigned char> bytes = file->getUnsigned();
        delete file;
        FMOD_CREATESOUNDEXINFO info = {};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(bytes.size());
        created = FMOD_System_CreateSound(system, reinterpret_cast<const char*>(bytes.data()),
                                          FMOD_SOFTWARE | FMOD_OPENMEMORY, &info, &sound);
    } else if (KRVIO::ResourceType == KRVIO::KRV_RESOURCES_FLAT) {
        created = FMOD_System_CreateSound(system, fileName.c_str(), FMOD_SOFTWARE, nullptr, &sound);
    }
    // Tested on sound rather than on created, which also catches a resource type that is neither
    // archive nor flat and leaves sound null.
    if (!sound) {
        std::cout << "Failed to create sound sysmte sound! Error code: " << created << std::endl;
        if (*FMOD_System_GetLastError(system))
            std::cout << "Sound file '" << fileName << "': " << FMOD_System_GetLastError(system) << std::endl;
        message = "FMOD Init : Failed to load soundfile!";
        return false;
    }

    FMOD_Sound_GetLength(sound, &endTime, FMOD_TIMEUNIT_MS);
    // At a rowRate of 20 a row is 1000 / 20 = 50 ms, so a 180000 ms track ends at row 3600.
    endRow = endTime / (1000 / rowRate);
    // The true argument starts the channel paused, so the music only runs after play.
    result = FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &channel);
    if (result != FMOD_OK) {
        std::cout << "Failed to play sound! Error code: " << result << std::endl;
        message = "Failed to play sound!";
        return false;
    }
    anchorTo(0);
    return true;
}

bool FMODTimer::dispose() {
    bool ok = true;
    if (channel) {
        FMOD_RESULT playing = FMOD_Channel_IsPlaying(channel, nullptr);
        FMOD_RESULT stopped = FMOD_Channel_Stop(channel);
        if (playing != FMOD_OK || stopped != FMOD_OK) {
            message = "Failed to shut down FMOD!";
            ok = false;
        }
        channel = nullptr;
    }
    // Released even after a failed stop or a failed init: the audio device must not stay open.
    if (sound)
        FMOD_Sound_Release(sound);
    if (system)
        FMOD_System_Release(system);
    sound = nullptr;
    system = nullptr;
    return ok;
}

void FMODTimer::pause() {
    // Taken before paused is set, since getTime reads the running clock only while not paused.
    frozen = getTime();
    paused = true;
    FMOD_Channel_SetPaused(channel, true);
    pauseTick = now();
}

void FMODTimer::play() {
    // Past the music's end the clock goes on from where it stands; otherwise from the music.
    unsigned int pos = getTime();
    paused = false;
    FMOD_Channel_SetPaused(channel, false);
    // While the music still plays, its own position replaces pos, so the clock restarts exactly
    // where the audio is.
    if (!alone)
        FMOD_Channel_GetPosition(channel, &pos, FMOD_TIMEUNIT_MS);
    anchorTo(pos);
}

unsigned int FMODTimer::getTime() {
    return paused ? frozen : static_cast<unsigned int>(clock.read(now()));
}

void FMODTimer::setTime(unsigned int ms) {
    // The channel refuses a time past the music's end, and would play on where it was: it is sent
    // to its end instead (nothing of the music belongs to that time) and the clock runs by itself.
    alone = FMOD_Channel_SetPosition(channel, ms, FMOD_TIMEUNIT_MS) != FMOD_OK;
    if (alone)
        FMOD_Channel_SetPosition(channel, endTime, FMOD_TIMEUNIT_MS);
    anchorTo(ms);
}

void FMODTimer::updateSDLTime(unsigned int ms) { anchorTo(ms); }

void FMODTimer::anchorTo(unsigned int ms) {
    anchorAt(ms);
    clock.set(now(), ms);
    if (alone)
        clock.runAlone(now());
    frozen = ms;
}

unsigned int FMODTimer::getFMODTime() {
    unsigned int pos = 0;
    FMOD_Channel_GetPosition(channel, &pos, FMOD_TIMEUNIT_MS);
    return pos;
}

void FMODTimer::updateSystem() {
    FMOD_System_Update(system);
    bool playing = false;
    if (paused)
        return;
    if (alone || FMOD_Channel_IsPlaying(channel, &playing) != FMOD_OK || !playing) {
        alone = true;  // past the music's end
        clock.runAlone(now());
        return;
    }
    unsigned int pos = 0;
    FMOD_Channel_GetPosition(channel, &pos, FMOD_TIMEUNIT_MS);
    clock.follow(now(), pos);
}

void FMODTimer::GetDirectSoundData(Timer::SoundChannel which, int count, float* out) {
    switch (which) {
    case LEFT:
    case RIGHT:
        // These two cases write straight into out with the caller's count; 0 is the left channel
        // and 1 the right.
        FMOD_Channel_GetSpectrum(channel, out, count, which == LEFT ? 0 : 1, FMOD_WINDOW_HAMMING);
        break;
    case SUM:
    case AVERAGE: {
        // Clamped to the scratch buffers' size; a larger request fills only the first
        // kSpectrumSize values of out.
        count = std::min(count, kSpectrumSize);
        if (count <= 0)
            break;
        FMOD_Channel_GetSpectrum(channel, leftSpectrum, count, 0, FMOD_WINDOW_HAMMING);
        FMOD_Channel_GetSpectrum(channel, rightSpectrum, count, 1, FMOD_WINDOW_HAMMING);
        // SUM adds the two channels and AVERAGE halves the sum: 0.4 and 0.2 give 0.6 or 0.3.
        const float scale = which == SUM ? 1.0f : 0.5f;
        for (int i = 0; i < count; ++i)
            out[i] = (leftSpectrum[i] + rightSpectrum[i]) * scale;
        break;
    }
    }
}
