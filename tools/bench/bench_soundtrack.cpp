// The soundtrack as the scenes see it: decodes the rendered MP3 and reads, 60 times a second, the
// 64-value spectrum that the music clock gives the effects (the average of both channels, as
// GetDirectSoundData with channel 3 returns it through the sound library). Prints per section the
// 50th and 95th percentile of each band's sum (bins 0-20, 22-42, 44-62: about 0-7, 7.6-14.5 and
// 15-21 kHz), then, over the beats of the drops, how far each band rises on the beat above the
// moment just before it.
//
//   bench_soundtrack [mp3=resources/sound/korvane-brimlock.mp3] [sections=production/content/music/sections.txt]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/FrequencyAnalyser.h"
#include "sound/Mp3Decoder.h"
#include "tools/compose/SectionTable.h"

namespace {

const int kValues = 64;
const int kBands[3][2] = {{0, 20}, {22, 42}, {44, 62}};

struct Spectrum {
    explicit Spectrum(const PcmData& pcm) : pcm_(pcm) {}
    // The band sums of the spectrum heard at `frame`.
    void bands(uint64_t frame, double out[3]) {
        float left[kValues], right[kValues];
        analyser_.analyse(pcm_, frame, 0, kValues, left);
        analyser_.analyse(pcm_, frame, 1, kValues, right);
        for (int b = 0; b < 3; ++b) {
            out[b] = 0;
            for (int k = kBands[b][0]; k <= kBands[b][1]; ++k)
                out[b] += (left[k] + right[k]) * 0.5;
        }
    }
    const PcmData& pcm_;
    FrequencyAnalyser analyser_;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mp3 = argc > 1 ? argv[1] : "resources/sound/korvane-brimlock.mp3";
    const std::string sections = argc > 2 ? argv[2] : "production/content/music/sections.txt";
    std::ifstream in(mp3, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "bench_soundtrack: %s: cannot be read (run ./run.sh or scripts/content first)\n", mp3.c_str());
        return 1;
    }
    PcmData pcm;
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    if (!Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pcm, error)) {
        std::fprintf(stderr, "bench_soundtrack: %s: %s\n", mp3.c_str(), error.c_str());
        return 1;
    }
    const double decodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<SectionRow> rows;
    try {
        rows = SectionTable::load(sections, 150).rows();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_soundtrack: %s\n", e.what());
        return 1;
    }
    std::printf("%s: %.3f s, %d Hz, %zu frames, decoded in %.0f ms\n", mp3.c_str(),
                static_cast<double>(pcm.frames()) / pcm.rate, pcm.rate, pcm.frames(), decodeMs);

    Spectrum spectrum(pcm);
    const uint64_t frameStep = static_cast<uint64_t>(pcm.rate / 60);
    std::printf("\nband sums at 60 fps, per section: p50 / p95\n");
    std::printf("%-15s %5s %17s %17s %17s\n", "section", "bar", "0-7 kHz", "7.6-14.5 kHz", "15-21 kHz");
    for (size_t s = 0; s + 1 < rows.size(); ++s) {
        const uint64_t from = static_cast<uint64_t>(rows[s].timeMs) * pcm.rate / 1000;
        const uint64_t to = std::min<uint64_t>(pcm.frames(), static_cast<uint64_t>(rows[s + 1].timeMs) * pcm.rate / 1000);
        std::vector<double> values[3];
        for (uint64_t f = from + frameStep; f <= to; f += frameStep) {
            double b[3];
            spectrum.bands(f, b);
            for (int i = 0; i < 3; ++i)
                values[i].push_back(b[i]);
        }
        std::printf("%-15s %5g", rows[s].name.c_str(), rows[s].bar);
        for (int i = 0; i < 3; ++i)
            std::printf("   %6.3f / %6.3f", percentile(values[i], 0.5), percentile(values[i], 0.95));
        std::printf("\n");
    }

    // On the beat: the largest sum in the 40 ms after the beat; before it: the mean over 60 to
    // 20 ms before the beat, where the last sixteenth has faded.
    std::printf("\nbeats of the drops: band on the beat / just before (median ratio, share of beats that rise)\n");
    const uint64_t ms = static_cast<uint64_t>(pcm.rate / 1000);
    for (size_t s = 0; s + 1 < rows.size(); ++s) {
        if (rows[s].name.rfind("drop", 0) != 0)
            continue;
        std::vector<double> ratio[3];
        int rises[3] = {0, 0, 0}, beats = 0;
        for (double beat = rows[s].bar * 4; beat < rows[s + 1].bar * 4; beat += 1) {
            const uint64_t at = static_cast<uint64_t>(beat * 0.4 * pcm.rate + 0.5);
            if (at < 60 * ms || at + 40 * ms > pcm.frames())
                continue;
            double on[3] = {0, 0, 0}, before[3] = {0, 0, 0};
            for (uint64_t f = at + 3 * ms; f <= at + 40 * ms; f += ms) {
                double b[3];
                spectrum.bands(f, b);
                for (int i = 0; i < 3; ++i)
                    on[i] = std::max(on[i], b[i]);
            }
            int n = 0;
            for (uint64_t f = at - 60 * ms; f <= at - 20 * ms; f += ms, ++n) {
                double b[3];
                spectrum.bands(f, b);
                for (int i = 0; i < 3; ++i)
                    before[i] += b[i];
            }
            ++beats;
            for (int i = 0; i < 3; ++i) {
                before[i] /= n;
                ratio[i].push_back(on[i] / std::max(before[i], 1e-6));
                rises[i] += on[i] > before[i];
            }
        }
        std::printf("%-15s %3d beats", rows[s].name.c_str(), beats);
        for (int i = 0; i < 3; ++i)
            std::printf("   x%5.1f %3d%%", percentile(ratio[i], 0.5), beats ? 100 * rises[i] / beats : 0);
        std::printf("\n");
    }
    return 0;
}
