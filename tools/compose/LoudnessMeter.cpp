#include "tools/compose/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages (high shelf, then high pass) for any rate.
void kWeighting(int rate, Biquad& shelf, Biquad& highPass) {
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(M_PI * f0 / rate);
    double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(M_PI * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

// Mean of the blocks above the absolute gate and `relative` LU below their own mean.
std::vector<double> gated(const std::vector<double>& blocks, double relative) {
    std::vector<double> loud;
    for (double z : blocks)
        if (z > 0 && lufs(z) > -70)
            loud.push_back(z);
    if (loud.empty())
        return loud;
    double mean = 0;
    for (double z : loud)
        mean += z;
    const double gate = lufs(mean / loud.size()) - relative;
    std::vector<double> kept;
    for (double z : loud)
        if (lufs(z) > gate)
            kept.push_back(z);
    return kept;
}

// Windowed-sinc taps for the three points between two frames: y(n + p/4) = sum x[n + k] h[p][k + 7].
struct Interpolator {
    static const int kTaps = 16;
    double h[3][kTaps];
    Interpolator() {
        for (int p = 1; p <= 3; ++p)
            for (int k = -7; k <= 8; ++k) {
                double x = k - p / 4.0;
                double w = 0.5 + 0.5 * std::cos(M_PI * x / 8.5);
                h[p - 1][k + 7] = (std::sin(M_PI * x) / (M_PI * x)) * w;
            }
    }
};

}  // namespace

LoudnessMeter::LoudnessMeter(const float* stereo, int64_t frames, int rate) : frames_(frames), step_(rate / 10) {
    Biquad shelf[2], highPass[2];
    for (int c = 0; c < 2; ++c)
        kWeighting(rate, shelf[c], highPass[c]);
    steps_.assign(static_cast<size_t>(frames / step_), 0.0);
    for (int64_t f = 0; f < static_cast<int64_t>(steps_.size()) * step_; ++f)
        for (int c = 0; c < 2; ++c) {
            double y = highPass[c].process(shelf[c].process(stereo[2 * f + c]));
            steps_[f / step_] += y * y;
        }
}

double LoudnessMeter::integrated(int64_t from, int64_t to) const {
    std::vector<double> blocks;
    const int64_t first = (from + step_ - 1) / step_, last = to / step_;  // whole steps inside
    for (int64_t s = first; s + 4 <= last && s + 4 <= static_cast<int64_t>(steps_.size()); ++s)
        blocks.push_back((steps_[s] + steps_[s + 1] + steps_[s + 2] + steps_[s + 3]) / (4.0 * step_));
    std::vector<double> kept = gated(blocks, 10);
    if (kept.empty())
        return -std::numeric_limits<double>::infinity();
    double mean = 0;
    for (double z : kept)
        mean += z;
    return lufs(mean / kept.size());
}

double LoudnessMeter::range() const {
    std::vector<double> blocks;
    double sum = 0;
    for (size_t s = 0; s < steps_.size(); ++s) {
        sum += steps_[s];
        if (s >= 30)
            sum -= steps_[s - 30];
        if (s >= 29)
            blocks.push_back(sum / (30.0 * step_));
    }
    std::vector<double> kept = gated(blocks, 20);
    if (kept.size() < 2)
        return 0;
    std::sort(kept.begin(), kept.end());
    auto at = [&](double q) { return lufs(kept[static_cast<size_t>(std::lround(q * (kept.size() - 1)))]); };
    return at(0.95) - at(0.10);
}

void LoudnessMeter::truePeaks(const float* stereo, int64_t frames, std::vector<float>& peaks) {
    static const Interpolator interp;
    peaks.assign(static_cast<size_t>(frames), 0.0f);
    for (int64_t n = 0; n < frames; ++n) {
        float peak = 0;
        for (int c = 0; c < 2; ++c) {
            peak = std::max(peak, std::fabs(stereo[2 * n + c]));
            for (int p = 0; p < 3; ++p) {
                double y = 0;
                for (int k = -7; k <= 8; ++k) {
                    int64_t i = n + k;
                    if (i >= 0 && i < frames)
                        y += stereo[2 * i + c] * interp.h[p][k + 7];
                }
                peak = std::max(peak, static_cast<float>(std::fabs(y)));
            }
        }
        peaks[n] = peak;
    }
}

double LoudnessMeter::truePeakDb(const float* stereo, int64_t frames) {
    std::vector<float> peaks;
    truePeaks(stereo, frames, peaks);
    float peak = 0;
    for (float p : peaks)
        peak = std::max(peak, p);
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}
