#pragma once
// Test and benchmark fixture: a pure tone played through the mixer for an output at another rate,
// and how far below the tone the strongest other component of the result lies.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/Mixer.h"

// A sine of `hz` in both channels, at `amplitude` of full scale.
inline PcmData tonePcm(int rate, double hz, double seconds, double amplitude) {
    PcmData pcm;
    pcm.rate = rate;
    const size_t frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
        pcm.samples.push_back(v);
        pcm.samples.push_back(v);
    }
    return pcm;
}

// `frames` output frames of `sound` played from its start by a mixer for an output at
// `outputRate` that asks for `bufferFrames` at a time, on time.
inline std::vector<int16_t> mixedOutput(const PcmData& sound, int outputRate, int bufferFrames, size_t frames) {
    using namespace std::chrono;
    Mixer mixer;
    mixer.configure(outputRate, bufferFrames, true);
    const Mixer::Clock::time_point t0 = Mixer::Clock::now();
    mixer.start(&sound, false, t0);
    std::vector<int16_t> out(2 * (frames + bufferFrames));
    for (size_t done = 0; done < frames; done += bufferFrames) {
        const auto at = t0 + duration_cast<Mixer::Clock::duration>(duration<double>(double(done) / outputRate));
        mixer.render(out.data() + 2 * done, bufferFrames, at);
    }
    out.resize(2 * frames);
    return out;
}

// Level in dB, relative to the tone of `hz`, of the strongest other component in the left channel
// of 65536 frames of `stereo` from frame `first` (Kaiser window, side lobes below -180 dB);
// `spurHz` gets its frequency.
inline double spurDb(const std::vector<int16_t>& stereo, size_t first, int rate, double hz, double& spurHz) {
    const int n = 65536;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    auto besselI0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 60; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    const double beta = 20;
    for (int i = 0; i < n; ++i) {
        const double r = 2.0 * i / (n - 1) - 1;
        in[i] = static_cast<float>(stereo[2 * (first + i)] * besselI0(beta * std::sqrt(1 - r * r)) / besselI0(beta));
    }
    fftwf_execute(plan);
    const int tone = static_cast<int>(std::lround(hz * n / rate));
    double toneLevel = 0, spur = 0;
    int spurBin = 0;
    for (int k = 0; k <= n / 2; ++k) {
        const double m = std::hypot(out[k][0], out[k][1]);
        if (std::abs(k - tone) <= 16)  // the window's main lobe
            toneLevel = std::max(toneLevel, m);
        else if (m > spur) {
            spur = m;
            spurBin = k;
        }
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    spurHz = double(spurBin) * rate / n;
    return 20 * std::log10(std::max(spur, 1e-12) / toneLevel);
}
