#pragma once
// Drives a Mixer: SDL's audio device when one can be opened, otherwise a thread of our own that
// renders into nothing at real-time pace, so that playback positions still advance (a server, a
// headless box). The silent case is reported in one log line.
//
// The device's own rate and buffer size are taken as SDL obtained them (SDL 1.2 may change the
// buffer size and does not convert the rate); only the sample format and channel count are left
// to SDL to convert. Only one output may hold SDL's single audio device at a time; a second one
// runs silently.
#include <SDL.h>

#include <atomic>
#include <string>
#include <thread>

#include "sound/Mixer.h"

class AudioOutput {
public:
    static constexpr int kRate = 44100;   // asked for
    static constexpr int kFrames = 1024;  // per buffer asked for: 23 ms

    explicit AudioOutput(Mixer& mixer) : mixer_(mixer) {}
    ~AudioOutput() { close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void open();
    void close();
    bool isSilent() const { return silentThread_.joinable(); }

private:
    static void callback(void* self, Uint8* stream, int len);
    bool openDevice(std::string& why);
    void runSilent();

    Mixer& mixer_;
    int rate_ = kRate;      // as obtained
    int frames_ = kFrames;  // per buffer, as obtained
    bool deviceOpen_ = false;
    bool initialisedSdl_ = false;  // we started SDL's audio subsystem, so we stop it
    std::thread silentThread_;
    std::atomic<bool> stopSilent_{false};
};
