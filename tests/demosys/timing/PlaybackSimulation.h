#pragma once
// Test and benchmark fixture: music played through Mixer on a simulated sound device, with the
// demo's clock (SlewClock, driven the way FMODTimer drives it) read at 60 frames a second, all in
// simulated time.
//
// The device plays at its own pace (a few ppm off real time, or exact) and pulls one period at a
// time, when it has played the previous one, as one or several back-to-back callbacks; it holds
// one period queued, so a period is heard one period after it was pulled. Callbacks may come early
// or late by a random jitter, or one of them much later; a callback later than the queued sound
// lasts starves the device, which then starts again from that callback.
//
// The sound counts its frames (left a triangle that rises by one a frame for 32768 frames, then
// falls back; right the same a quarter turn later), so the position of every output frame is read
// back from its samples: steps that are not the expected one are discontinuities; the pace over
// stretches of 8192 frames gives the rate changes; the position heard at a moment is what the
// device plays then. (A triangle, not a saw: its corners are gentle enough that a rate converter
// reproduces its slopes to a fraction of a step.)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demosys/timing/SlewClock.h"
#include "sound/Mixer.h"

struct PlaybackPattern {
    std::string name;
    int outputRate = 44100;
    int callbackFrames = 1024;  // per callback, as SDL obtained it
    int periodFrames = 1024;    // pulled at once by the device: a multiple of callbackFrames
    double ppm = 0;             // device pace off real time
    double jitterMs = 0;        // each period's callbacks come up to this much early or late
    int lateCallback = -1;      // this period's callbacks come ...
    double lateMs = 0;          // ... this much late
    int soundRate = 44100;
    double seconds = 120;
    int expectedUnderruns = 0;
};

struct PlaybackFigures {
    int discontinuities = 0;     // output frames whose position is not the previous one plus one step
    double rateChange = 0;       // largest pace change of the music over 8192 frames, a fraction
    double clockDistanceMs = 0;  // largest |demo time - position heard| after the first second
    double clockPaceChange = 0;  // largest pace of the demo clock off real time, over a second
    int clockBackwards = 0;      // frames whose demo time was below the previous frame's
    int underruns = 0;           // as the device saw them
    int mixerUnderruns = 0;      // as the mixer detected them
};

inline PlaybackFigures simulatePlayback(const PlaybackPattern& p) {
    using Clock = Mixer::Clock;
    const auto at = [](double ms) {
        return Clock::time_point() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    };
    PcmData sound;
    sound.rate = p.soundRate;
    const size_t frames = static_cast<size_t>((p.seconds + 2) * p.soundRate);
    sound.samples.resize(2 * frames);
    const auto triangle = [](size_t phase) {
        phase %= 65536;
        return static_cast<int16_t>(phase < 32768 ? phase : 65535 - phase);
    };
    for (size_t i = 0; i < frames; ++i) {
        sound.samples[2 * i] = triangle(i);
        sound.samples[2 * i + 1] = triangle(i + 16384);
    }
    const double step = double(p.soundRate) / p.outputRate;  // sound frames per output frame
    const double devRate = p.outputRate * (1 + p.ppm * 1e-6);  // frames per ms below
    const double perMs = devRate / 1000.0;
    const int period = p.periodFrames;

    Mixer mixer;
    mixer.configure(p.outputRate, p.callbackFrames, true);
    SlewClock clock;
    PlaybackFigures fig;

    // The device opens at 1 s and plays silence; the music starts at 1.2 s.
    double devStart = 1000;  // ms at which output frame -period would be heard: frame F at devStart + (F + period) / perMs
    const double playAt = 1200;
    bool playing = false;
    std::vector<int16_t> buffer(2 * p.callbackFrames);
    std::vector<double> position;  // sound position of each output frame since the music began
    size_t musicBegin = 0;         // output frame at which it began
    bool begun = false;
    uint64_t handed = 0;
    uint32_t seed = 12345;
    const auto jitter = [&]() {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) % 20001 / 10000.0 - 1.0) * p.jitterMs;
    };
    // Reads a sound position back from one output frame, next to the previous position: from the
    // channel that is on a slope there, far from its corners (rate conversion rounds them).
    const auto decode = [&](const int16_t* f, double previous) {
        double phase = std::fmod(previous, 65536.0);
        int channel = 0;
        if (std::fmod(phase, 32768.0) < 8192 || std::fmod(phase, 32768.0) >= 24576) {
            channel = 1;
            phase = std::fmod(phase + 16384, 65536.0);
        }
        const double now = phase < 32768 ? f[channel] : 65535.0 - f[channel];
        return previous + std::remainder(now - phase, 65536.0);
    };
    double recoverUntil = playAt + 1000;  // the first second, and a second after an underrun
    const auto heardAt = [&](double ms) -> double {  // sound position heard, -1 before the music
        const double f = std::floor((ms - devStart) * perMs) - period;
        const double played = std::min(f, double(handed) - 1);  // a starved device stops
        if (played < f)
            recoverUntil = std::max(recoverUntil, ms + 1000);
        if (!begun || played < double(musicBegin))
            return -1;
        return position[static_cast<size_t>(played) - musicBegin];
    };

    mixer.start(&sound, true, at(900));
    int burst = 0;
    const auto dueOf = [&](int b) {
        return devStart + double(b) * period / perMs + (b == p.lateCallback ? p.lateMs : 0) + jitter();
    };
    double due = dueOf(0);
    double nextFrame = playAt;
    double lastClock = -1;
    std::vector<std::pair<double, double>> clockReads;  // (ms, demo ms) after the first second
    const double end = 1000 + p.seconds * 1000;
    // The clock's pace over each second of reads since the last recovery.
    const auto measurePace = [&]() {
        for (size_t a = 0, b = 0; a < clockReads.size(); ++a) {
            while (b < clockReads.size() && clockReads[b].first < clockReads[a].first + 1000)
                ++b;
            if (b == clockReads.size())
                break;
            const double pace = (clockReads[b].second - clockReads[a].second) / (clockReads[b].first - clockReads[a].first);
            fig.clockPaceChange = std::max(fig.clockPaceChange, std::fabs(pace - 1));
        }
        clockReads.clear();
    };
    while (true) {
        if (nextFrame < due) {
            // One frame of the main loop, as FMODTimer does it.
            const double tick = std::floor(nextFrame);
            if (!playing) {
                mixer.setPaused(false, at(nextFrame));
                double f = 0;
                mixer.heard(at(nextFrame), f);
                clock.set(tick, static_cast<unsigned int>(f * 1000 / p.soundRate));
                playing = true;
            } else if (mixer.isPlaying(at(nextFrame))) {
                double f = 0;
                mixer.heard(at(nextFrame), f);
                clock.follow(tick, static_cast<unsigned int>(f * 1000 / p.soundRate));
            }
            const double demo = std::floor(clock.read(tick));
            if (demo < lastClock)
                ++fig.clockBackwards;
            lastClock = demo;
            const double heard = heardAt(nextFrame);
            if (nextFrame > recoverUntil && heard >= 0) {
                fig.clockDistanceMs = std::max(fig.clockDistanceMs, std::fabs(demo - heard * 1000 / p.soundRate));
                clockReads.emplace_back(nextFrame, clock.read(nextFrame));
            }
            nextFrame += 1000.0 / 60;
            if (nextFrame > end)
                break;
            continue;
        }
        // The device needs this period's first frame at devStart + (burst * period + period) / perMs.
        if (due > devStart + double(burst + 1) * period / perMs) {
            ++fig.underruns;
            devStart = due - double(burst) * period / perMs;
            measurePace();
        }
        for (int c = 0; c < period / p.callbackFrames; ++c) {
            mixer.render(buffer.data(), p.callbackFrames, at(due + c * 0.01));
            for (int i = 0; i < p.callbackFrames; ++i) {
                const int16_t* f = &buffer[2 * i];
                if (!begun && f[0] == 0 && f[1] == 0) {
                    ++musicBegin;
                    continue;
                }
                if (!begun) {
                    begun = true;
                    position.push_back(f[0]);
                    continue;
                }
                const double pos = decode(f, position.back());
                // The right channel starts with a step out of silence, which rate conversion
                // rounds (it rings for a few hundred frames): the check starts after it.
                if (position.size() > 512 && std::fabs(pos - position.back() - step) >= 1)
                    ++fig.discontinuities;
                position.push_back(pos);
            }
            handed += p.callbackFrames;
        }
        due = dueOf(++burst);
    }
    const size_t window = 8192;
    for (size_t k = 0; k + window < position.size(); k += window / 4) {
        const double moved = position[k + window] - position[k];
        // Positions are read back to a whole frame: one frame of difference is no change.
        fig.rateChange = std::max(fig.rateChange, std::max(0.0, std::fabs(moved - window * step) - 1) / (window * step));
    }
    measurePace();
    fig.mixerUnderruns = mixer.underruns();
    return fig;
}

// The callback patterns that sound devices and servers show.
inline std::vector<PlaybackPattern> playbackPatterns() {
    std::vector<PlaybackPattern> all;
    const auto add = [&all](const char* name, auto&& adjust) {
        PlaybackPattern p;
        p.name = name;
        adjust(p);
        all.push_back(p);
    };
    add("steady", [](PlaybackPattern&) {});
    add("one callback 16 ms late", [](PlaybackPattern& p) { p.lateCallback = 2000, p.lateMs = 16; });
    add("pairs (2048 as 2 x 1024)", [](PlaybackPattern& p) { p.periodFrames = 2048; });
    add("fours (4096 as 4 x 1024)", [](PlaybackPattern& p) { p.periodFrames = 4096; });
    add("4096-frame callbacks, +-10 ms", [](PlaybackPattern& p) { p.callbackFrames = p.periodFrames = 4096, p.jitterMs = 10; });
    add("512-frame callbacks, +-4 ms", [](PlaybackPattern& p) { p.callbackFrames = p.periodFrames = 512, p.jitterMs = 4; });
    add("48 kHz output", [](PlaybackPattern& p) { p.outputRate = 48000; });
    add("device +100 ppm", [](PlaybackPattern& p) { p.ppm = 100; });
    add("device -100 ppm", [](PlaybackPattern& p) { p.ppm = -100; });
    add("device +1000 ppm", [](PlaybackPattern& p) { p.ppm = 1000; });
    add("device -1000 ppm", [](PlaybackPattern& p) { p.ppm = -1000; });
    add("48 kHz sound", [](PlaybackPattern& p) { p.soundRate = 48000; });
    add("22.05 kHz sound", [](PlaybackPattern& p) { p.soundRate = 22050; });
    add("underrun: one callback 60 ms late", [](PlaybackPattern& p) {
        p.lateCallback = 2000, p.lateMs = 60, p.expectedUnderruns = 1;
    });
    return all;
}
