/*
 * Implements the master bus as plain passes over an interleaved stereo vector held whole in
 * memory. master measures the raw mix, normalizes it and compresses it. It then repeatedly applies
 * a gain and the limiter to a fresh copy of the compressed signal, correcting that gain by the
 * loudness still missing. The fade and the final measurements come last, so the reported figures
 * describe exactly what is returned. compress and limit work in place; limit needs the whole
 * signal because it computes its true peaks up front.
 */
#include "tools/compose/Mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "tools/compose/LoudnessMeter.h"

namespace {

void applyGain(std::vector<float>& stereo, double db) {
    const float g = static_cast<float>(std::pow(10.0, db / 20.0));
    for (float& s : stereo)
        s *= g;
}

double loudnessOf(const std::vector<float>& stereo, int rate) {
    return LoudnessMeter(stereo.data(), static_cast<int64_t>(stereo.size() / 2), rate).integrated();
}

}  // namespace

void Mastering::compress(std::vector<float>& stereo, int rate, double thresholdDb, double ratio) {
    // One-pole smoothing of the mean power across both channels. The time constant is 5 ms while
    // power rises and 120 ms while it falls.
    const double attack = std::exp(-1.0 / (0.005 * rate)), release = std::exp(-1.0 / (0.12 * rate));
    double power = 0;
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
        const double p = 0.5 * (stereo[2 * f] * stereo[2 * f] + stereo[2 * f + 1] * stereo[2 * f + 1]);
        power = p > power ? attack * power + (1 - attack) * p : release * power + (1 - release) * p;
        const double level = 10.0 * std::log10(power + 1e-12);
        if (level > thresholdDb) {
            // The cut is the excess times (1 - 1/ratio): 4 dB over the threshold at ratio 2 gives
            // a 2 dB cut. Frames at or below the threshold are left as they are.
            const float g = static_cast<float>(std::pow(10.0, -(level - thresholdDb) * (1 - 1 / ratio) / 20.0));
            stereo[2 * f] *= g;
            stereo[2 * f + 1] *= g;
        }
    }
}

// The gain at each frame is at most what that frame's true peak allows: the needed gain is taken
// as the minimum over a look-ahead window, recovers at the release rate, then is averaged over the
// window so it moves smoothly into every peak.
void Mastering::limit(std::vector<float>& stereo, int rate, double ceilingDb) {
    const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
    // Look-ahead of 3 ms, which is 144 frames at 48 kHz.
    const int lookAhead = rate * 3 / 1000;
    // recover is the fraction of the distance back to unity gain regained each frame, giving
    // roughly an 80 ms time constant.
    const double ceiling = std::pow(10.0, ceilingDb / 20.0), recover = 1 - std::exp(-1.0 / (0.08 * rate));
    std::vector<float> peaks;
    LoudnessMeter::truePeaks(stereo.data(), frames, peaks);
    std::vector<double> need(static_cast<size_t>(frames));
    for (int64_t n = 0; n < frames; ++n)
        need[n] = peaks[n] > ceiling ? ceiling / peaks[n] : 1.0;
    // Minimum over [m, m + lookAhead], with release.
    std::vector<double> held(static_cast<size_t>(frames));
    // A monotonic deque. Popping larger or equal needs from the back keeps the front at the
    // window's minimum, and each index enters and leaves only once.
    std::deque<int64_t> window;  // indices of increasing need
    int64_t next = 0;
    double last = 1.0;
    for (int64_t m = 0; m < frames; ++m) {
        for (; next <= std::min(frames - 1, m + lookAhead); ++next) {
            while (!window.empty() && need[window.back()] >= need[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() < m)
            window.pop_front();
        // The gain drops at once to the window's minimum but rises only by the release step.
        last = std::min(need[window.front()], last + (1 - last) * recover);
        held[m] = last;
    }
    double sum = 0;
    for (int64_t n = 0; n < frames; ++n) {
        sum += held[n];
        if (n > lookAhead)
            sum -= held[n - lookAhead - 1];
        // Each held[m] with m in [n - lookAhead, n] is at most need[n], because its window covers
        // frame n. Their average therefore never exceeds what frame n allows. The first frames
        // average over fewer values.
        const float g = static_cast<float>(sum / std::min<int64_t>(n + 1, lookAhead + 1));
        stereo[2 * n] *= g;
        stereo[2 * n + 1] *= g;
    }
}

Mastering::Result Mastering::master(std::vector<float>& stereo, int rate, const SongSettings& song, bool fadeOut) {
    Result r;
    const double raw = loudnessOf(stereo, rate);
    // A silent mix measures -inf and skips all loudness stages; it is only faded.
    if (std::isfinite(raw)) {
        applyGain(stereo, song.loudness - raw);
        // The compressor threshold sits 6 dB above the target, at a 2:1 ratio.
        compress(stereo, rate, song.loudness + 6, 2.0);
        std::vector<float> glued = stereo;
        r.gain = song.loudness - loudnessOf(glued, rate);
        for (int pass = 0; pass < 4; ++pass) {
            // Each pass restarts from the compressed copy, so the limiter never runs twice over
            // the same audio.
            stereo = glued;
            applyGain(stereo, r.gain);
            limit(stereo, rate, song.ceiling);
            const double miss = song.loudness - loudnessOf(stereo, rate);
            // A result within 0.05 LU counts as on target. Otherwise the miss is added to the gain
            // for the next pass, for at most four passes.
            if (std::fabs(miss) < 0.05)
                break;
            r.gain += miss;
        }
    }
    const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
    if (fadeOut) {
        const int64_t fade = std::min<int64_t>(frames, static_cast<int64_t>(song.fadeOut * rate));
        for (int64_t i = 0; i < fade; ++i) {
            // Raised-cosine fade: the gain falls from just under 1 to exactly 0 on the last frame.
            // With fadeOut 1.0 s at 44.1 kHz, the last 44100 frames fade; a shorter signal fades
            // whole.
            const float g = static_cast<float>(0.5 + 0.5 * std::cos(M_PI * (i + 1) / fade));
            stereo[2 * (frames - fade + i)] *= g;
            stereo[2 * (frames - fade + i) + 1] *= g;
        }
    }
    LoudnessMeter meter(stereo.data(), frames, rate);
    r.loudness = meter.integrated();
    r.truePeak = LoudnessMeter::truePeakDb(stereo.data(), frames);
    return r;
}
