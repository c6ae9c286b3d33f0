// The mixer's rate conversion, for an output whose rate is not the music's: how clean it is and
// what it costs. Per pair of rates: the strongest spurious component of a 10 kHz tone at half full
// scale, in dB below the tone; the time to mix one second of music (1024-frame buffers, noise as
// the music); and the median time of the first buffer after a seek (the conversion starts afresh
// there).
//
//   bench_mixer [seconds of music per pair=60]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sound/ToneSpurs.h"

namespace {

using Clock = Mixer::Clock;
const int kBuffer = 1024;

PcmData noisePcm(int rate, int seconds) {
    PcmData pcm;
    pcm.rate = rate;
    pcm.samples.resize(2 * static_cast<size_t>(rate) * seconds);
    uint32_t state = 1;
    for (int16_t& s : pcm.samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<int16_t>(static_cast<int>(state >> 16) - 32768) / 4;
    }
    return pcm;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    std::printf("%-16s %14s %12s %16s %14s\n", "rates", "spur (dB)", "at (Hz)", "ms per s music", "seek (ms)");
    const int pairs[][2] = {{44100, 48000}, {48000, 44100}, {44100, 44100}, {22050, 48000}, {44100, 96000}};
    for (const auto& p : pairs) {
        const PcmData tone = tonePcm(p[0], 10000, 3, 0.5);
        const std::vector<int16_t> out = mixedOutput(tone, p[1], kBuffer, static_cast<size_t>(p[1]) * 2);
        double spurHz = 0;
        const double spur = spurDb(out, static_cast<size_t>(p[1]) / 2, p[1], 10000, spurHz);

        const PcmData music = noisePcm(p[0], seconds);
        Mixer mixer;
        mixer.configure(p[1], kBuffer, true);
        const Clock::time_point t0 = Clock::now();
        mixer.start(&music, false, t0);
        std::vector<int16_t> buffer(2 * kBuffer);
        const long buffers = static_cast<long>(double(seconds - 1) * p[1] / kBuffer);
        const auto started = std::chrono::steady_clock::now();
        for (long b = 0; b < buffers; ++b)
            mixer.render(buffer.data(), kBuffer, t0);
        const double mixMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

        const int seeks = 101;
        std::vector<double> seekMs;
        for (int s = 0; s < seeks; ++s) {
            mixer.setPosition(static_cast<uint64_t>(s) * music.frames() / (seeks + 1), t0);
            const auto before = std::chrono::steady_clock::now();
            mixer.render(buffer.data(), kBuffer, t0);
            seekMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        }
        std::nth_element(seekMs.begin(), seekMs.begin() + seeks / 2, seekMs.end());
        char rates[32];
        std::snprintf(rates, sizeof rates, "%d->%d", p[0], p[1]);
        std::printf("%-16s %14.1f %12.0f %16.3f %14.3f\n", rates, spur, spurHz,
                    mixMs / (double(buffers) * kBuffer / p[1]), seekMs[seeks / 2]);
    }
    std::printf("load average %s\n", loadAverage().c_str());
    return 0;
}
