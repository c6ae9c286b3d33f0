// The music spectrum as the scenes read it, 60 times a second.
//
// Cost: microseconds per FrequencyAnalyser::analyse call for several value counts, over 20 s of
// stereo noise read at 60 fps positions, and per frame for what scene 5 asks (left and right at
// 128 values, the average of both at 64); heap allocations once every size has been used.
//
// Steadiness: a held tone (100 Hz and 1 kHz, half of full scale, on both channels) read at 60 fps
// over 4 s as the scenes read it (the average of both channels at 64 values): the sum of values
// 0-20 (scene 1's low band) and the tone's own value, their lowest and highest reading and the
// largest change from one frame to the next, in % of the larger of the two.
//
//   bench_frequency_analyser
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "sound/FrequencyAnalyser.h"

namespace {
const int kRate = 44100;
const int kStep = kRate / 60;  // frames between two reads at 60 fps

PcmData noise(int seconds) {
    PcmData pcm;
    pcm.rate = kRate;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    pcm.samples.resize(2 * size_t(seconds) * kRate);
    for (int16_t& s : pcm.samples)
        s = static_cast<int16_t>(sample(random));
    return pcm;
}

PcmData tone(double hz, int seconds) {
    PcmData pcm;
    pcm.rate = kRate;
    for (int i = 0; i < seconds * kRate; ++i) {
        const int16_t s = static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * M_PI * hz * i / kRate)));
        pcm.samples.push_back(s);
        pcm.samples.push_back(s);
    }
    return pcm;
}

// The average of both channels, as the scenes ask for it.
void average(FrequencyAnalyser& analyser, const PcmData& pcm, uint64_t frame, int count, float* out, float* second) {
    analyser.analyse(pcm, frame, 0, count, out);
    analyser.analyse(pcm, frame, 1, count, second);
    for (int i = 0; i < count; ++i)
        out[i] = (out[i] + second[i]) * 0.5f;
}

double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Range {
    float low = 1e30f, high = 0.0f, change = 0.0f, last = -1.0f;
    void add(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
        if (last >= 0.0f && std::max(v, last) > 0.0f)
            change = std::max(change, std::fabs(v - last) / std::max(v, last));
        last = v;
    }
};
}  // namespace

int main() {
    FrequencyAnalyser analyser;
    std::vector<float> out(FrequencyAnalyser::kMaxValues), second(FrequencyAnalyser::kMaxValues);
    const PcmData music = noise(20);
    const uint64_t first = 3 * kRate, last = music.frames();

    std::printf("cost per call (20 s of noise, read at 60 fps)\n%8s %8s %12s\n", "values", "calls", "us per call");
    for (int count : {64, 128, 512, 2048, 8192}) {
        analyser.analyse(music, first, 0, count, out.data());  // plans this size
        int calls = 0;
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t f = first; f < last; f += kStep, ++calls)
            analyser.analyse(music, f, calls & 1, count, out.data());
        const double us = microseconds(std::chrono::steady_clock::now() - start);
        std::printf("%8d %8d %12.1f\n", count, calls, us / calls);
    }

    int frames = 0;
    const AllocationCounter allocations;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t f = first; f < last; f += kStep, ++frames) {
        analyser.analyse(music, f, 0, 128, out.data());
        analyser.analyse(music, f, 1, 128, out.data());
        average(analyser, music, f, 64, out.data(), second.data());
    }
    const double us = microseconds(std::chrono::steady_clock::now() - start);
    std::printf("scene 5's reads (left 128, right 128, average 64): %.1f us per frame over %d frames\n",
                us / frames, frames);
    std::printf("heap allocations while they ran: %llu\n", allocations.count());

    std::printf("\nheld tone, half of full scale, average channel at 64 values, read at 60 fps for 4 s\n");
    std::printf("%8s | %-26s | %s\n", "", "sum of values 0-20", "the tone's value");
    std::printf("%8s | %8s %8s %8s | %5s %8s %8s %8s\n", "tone", "lowest", "highest", "change", "value", "lowest",
                "highest", "change");
    for (double hz : {100.0, 1000.0}) {
        const PcmData held = tone(hz, 6);
        const int value = static_cast<int>(std::lround(hz * 2 * 64 / kRate));
        Range band, own;
        for (uint64_t f = kRate; f < uint64_t(5 * kRate); f += kStep) {
            average(analyser, held, f, 64, out.data(), second.data());
            float sum = 0.0f;
            for (int i = 0; i <= 20; ++i)
                sum += out[i];
            band.add(sum);
            own.add(out[value]);
        }
        std::printf("%6.0fHz | %8.3f %8.3f %7.1f%% | %5d %8.3f %8.3f %7.1f%%\n", hz, band.low, band.high,
                    100 * band.change, value, own.low, own.high, 100 * own.change);
    }
    return 0;
}
