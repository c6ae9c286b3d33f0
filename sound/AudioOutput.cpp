/*
 * Feeds a Mixer from SDL's audio callback. SDL's audio subsystem is started only if nothing has
 * started it, and if starting it or opening the device fails, a thread renders the mixer into a
 * scratch buffer at the requested pace instead. close undoes open in order: the device first, then
 * the silent thread, then the subsystem, and the subsystem only if this object started it.
 */
#include "sound/AudioOutput.h"

#include <cstring>
#include <iostream>
#include <string>

void AudioOutput::open() {
    std::string why;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        initialisedSdl_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!initialisedSdl_)
            why = SDL_GetError();
    }
    // This is checked again rather than trusting initialisedSdl_, because SDL may have been
    // started elsewhere.
    if (SDL_WasInit(SDL_INIT_AUDIO))
        deviceOpen_ = openDevice(why);
    if (deviceOpen_) {
        // A real device holds about one period beyond the one being filled; the file and null
        // drivers take each buffer as it is made.
        char name[32] = "";
        SDL_AudioDriverName(name, sizeof name);
        const bool queued = std::strcmp(name, "disk") != 0 && std::strcmp(name, "dummy") != 0;
        mixer_.configure(rate_, frames_, queued);
        SDL_PauseAudio(0);
        return;
    }
    std::cout << "Sound: no audio device (" << why << "), playing silently in real time" << std::endl;
    // The silent thread paces itself with kRate and kFrames, so the mixer is configured with those
    // values too.
    rate_ = kRate;
    frames_ = kFrames;
    mixer_.configure(rate_, frames_, false);
    stopSilent_ = false;
    silentThread_ = std::thread(&AudioOutput::runSilent, this);
}

bool AudioOutput::openDevice(std::string& why) {
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kFrames;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec got;
    if (SDL_OpenAudio(&want, &got) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (got.format != AUDIO_S16SYS || got.channels != 2) {
        // Another sample format or channel count: reopen at the device's rate and buffer size
        // and let SDL convert the format, which it does without touching the timing.
        SDL_CloseAudio();
        // The reopen asks again for the rate and buffer size that the first open obtained; rate_
        // and frames_ below are taken from that first open.
        want.freq = got.freq;
        want.samples = got.samples;
        if (SDL_OpenAudio(&want, nullptr) != 0) {
            why = SDL_GetError();
            return false;
        }
    }
    rate_ = got.freq;
    frames_ = got.samples;
    return true;
}

void AudioOutput::close() {
    if (deviceOpen_) {
        SDL_CloseAudio();
        deviceOpen_ = false;
    }
    if (silentThread_.joinable()) {
        // The loop checks the flag only once per period, so join can wait up to about 23 ms.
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
    // Each frame holds two 16-bit channels, which is 4 bytes, so a 4096-byte stream is 1024
    // frames.
    out->mixer_.render(reinterpret_cast<int16_t*>(stream), len / 4, Mixer::Clock::now());
}

void AudioOutput::runSilent() {
    int16_t scratch[2 * kFrames];
    // 1e9 x 1024 / 44100 gives 23219954 ns, about 23.2 ms. The 64-bit constant keeps the product
    // from overflowing.
    const std::chrono::nanoseconds period(1000000000LL * kFrames / kRate);
    auto due = Mixer::Clock::now();
    while (!stopSilent_) {
        mixer_.render(scratch, kFrames, due);
        due += period;
        // Sleeping until an accumulating deadline, rather than for a fixed time, keeps the render
        // time from stretching the pace.
        std::this_thread::sleep_until(due);
    }
}
