#pragma once
// A clock that reads exactly the time its driver gives it, for development tools that render the
// show at fixed steps (a frame to a picture, a video, a benchmark) however long each frame takes.
// setTime jumps (the next frame time is 0); stepTo moves on and the next updateFrameTime returns
// the distance moved. Nothing is played: the music, when there is one, is decoded whole at init,
// and its spectrum is served at the clock's time, as the music clock would serve it at the moment
// that time is heard, so frames drawn at the same time see the same spectrum.
//
// Owned like any timer by KRVDemosys::timer (the loader makes it through its timer maker).
#include <string>

#include "demosys/timing/Timer.h"
#include "sound/FrequencyAnalyser.h"
#include "sound/PcmData.h"

class SteppedTimer : public Timer {
public:
    // `musicPath` empty: no music, an end time of ten minutes and an empty (zero) spectrum.
    SteppedTimer(std::string musicPath, unsigned int rowRate);

    // Decodes the music (from the archive or the loose file, by KRVIO's mode); false with the
    // message naming the file and the fault.
    bool init() override;
    void pause() override { paused = true; }
    void play() override { paused = false; }
    unsigned int getTime() override { return time; }
    void setTime(unsigned int ms) override;
    // The music's spectrum ending at the clock's time (channels as for the music clock).
    void GetDirectSoundData(Timer::SoundChannel channel, int count, float* out) override;

    // Moves the clock on to ms, to be measured by the next updateFrameTime.
    void stepTo(unsigned int ms) { time = ms; }
    // The decoded music (no frames without music).
    const PcmData& music() const { return pcm; }

private:
    std::string musicPath;
    unsigned int time = 0;
    PcmData pcm;
    FrequencyAnalyser analyser;
    float second[FrequencyAnalyser::kMaxValues];
};
