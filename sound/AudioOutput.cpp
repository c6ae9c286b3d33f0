#include "sound/AudioOutput.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {
const std::chrono::nanoseconds kBufferTime(1000000000LL * AudioOutput::kFrames / AudioOutput::kRate);
}

void AudioOutput::open(bool followClock) {
    std::string why;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        initialisedSdl_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!initialisedSdl_)
            why = SDL_GetError();
    }
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        SDL_AudioSpec want;
        std::memset(&want, 0, sizeof want);
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kFrames;
        want.callback = &AudioOutput::callback;
        want.userdata = this;
        // No "obtained" format asked for: SDL converts to whatever the device takes.
        deviceOpen_ = SDL_OpenAudio(&want, nullptr) == 0;
        if (!deviceOpen_)
            why = SDL_GetError();
    }
    if (deviceOpen_) {
        // A real device holds about one more buffer beyond the one being filled; the file and
        // null drivers take each buffer as it is made.
        char name[32] = "";
        SDL_AudioDriverName(name, sizeof name);
        const bool paced = std::strcmp(name, "disk") != 0 && std::strcmp(name, "dummy") != 0;
        mixer_.configure(kRate, paced ? kBufferTime : std::chrono::nanoseconds(0), followClock);
        SDL_PauseAudio(0);
        return;
    }
    std::cout << "Sound: no audio device (" << why << "), playing silently in real time" << std::endl;
    mixer_.configure(kRate, std::chrono::nanoseconds(0), followClock);
    stopSilent_ = false;
    silentThread_ = std::thread(&AudioOutput::runSilent, this);
}

void AudioOutput::close() {
    if (deviceOpen_) {
        SDL_CloseAudio();
        deviceOpen_ = false;
    }
    if (silentThread_.joinable()) {
        stopSilent_ = true;
        silentThread_.join();
    }
    if (initialisedSdl_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedSdl_ = false;
    }
}

void AudioOutput::callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<AudioOutput*>(self);
    out->mixer_.render(reinterpret_cast<int16_t*>(stream), len / 4, Mixer::Clock::now());
}

void AudioOutput::runSilent() {
    int16_t scratch[2 * kFrames];
    auto due = Mixer::Clock::now();
    while (!stopSilent_) {
        mixer_.render(scratch, kFrames, due);
        due += kBufferTime;
        std::this_thread::sleep_until(due);
    }
}
