#pragma once
// The music clock: plays the music file through the sound library and keeps a clock on the tick
// counter, anchored to the music's position when playback starts (play) or is moved (setTime).
// The music is the master: its samples are played as they are. After play or setTime the clock
// starts when the music is heard (a few buffers later); while it plays the clock follows the
// position heard, once a frame in updateSystem, by slightly changing its speed (SlewClock), and
// never steps backwards. Past the music's end (played to it, or set past it) it runs on alone, and
// the music is silent until the clock is set back within it. Serves the music's spectrum to the effects.
//
// Owns the sound system, the sound and two spectrum buffers; dispose() (also run by the destructor)
// stops the music and releases the sound library.
#include <string>

#include "demosys/timing/SlewClock.h"
#include "demosys/timing/Timer.h"
#include "sound/SoundSystem.h"

class FMODTimer : public Timer {
public:
    FMODTimer(std::string fileName, unsigned int rowRate);
    ~FMODTimer() override;
    FMODTimer(const FMODTimer&) = delete;
    FMODTimer& operator=(const FMODTimer&) = delete;

    // Loads the music (from the archive or the loose file, by KRVIO's mode) and leaves it paused at 0.
    bool init() override;
    // Stops the music and releases the sound library; safe to call again.
    bool dispose() override;
    void pause() override;
    // Starts the music and re-anchors the clock to its position (past its end: to the clock's own).
    void play() override;
    unsigned int getTime() override;
    // Moves the music and the clock. Past the music's end the clock runs on by itself from ms.
    void setTime(unsigned int ms) override;
    // Steers the clock toward the music heard, while it plays.
    void updateSystem() override;
    // Channels LEFT and RIGHT: up to FMOD_SPECTRUM_MAX values; SUM and AVERAGE: at most the
    // buffer size (8192), larger counts are cut to it.
    void GetDirectSoundData(Timer::SoundChannel channel, int count, float* out) override;

    FMOD_CHANNEL* getSoundChannel() { return channel; }
    // The music's position in milliseconds, read from the sound library now.
    unsigned int getFMODTime();
    // Re-anchors the clock to ms like setTime, leaving the music where it is.
    void updateSDLTime(unsigned int ms);

private:
    static constexpr int kSpectrumSize = 8192;

    void anchorTo(unsigned int ms);  // the clock reads ms from now on

    FMOD_SOUND* sound = nullptr;
    FMOD_SYSTEM* system = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    float* leftSpectrum;
    float* rightSpectrum;
    std::string fileName;
    SlewClock clock;
    unsigned int frozen = 0;  // the time while paused
    bool alone = false;       // the clock is past the music's end and keeps time by itself
};
