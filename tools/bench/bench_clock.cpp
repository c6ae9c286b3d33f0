// Music clock accuracy, in two parts.
//
// First, the callback patterns of real sound devices and servers, simulated (two minutes each,
// in simulated time): for each, the discontinuities in the music, its largest change of pace, and
// the largest distance between the demo clock and the music heard after the first second (also
// the demo clock's largest pace off real time, and the underruns).
//
// Then a live run: plays a noise track through FMODTimer on SDL's disk audio driver and
// compares, at every frame of a 60 fps loop, the demo time (FMODTimer::getTime) with the music
// position actually written by the driver at that moment.
//
//   bench_clock [seconds=60, 0 for the simulations only] [disk delay ms per 1024-frame buffer=23]
//
// The driver's output file is watched from a second thread; each write is timed, and the music
// position of the written samples is found by matching them against the decoded track (noise,
// so every stretch is unique). The driver's file grows two buffers at a time (stdio buffering),
// so between two landings the position played is interpolated.
//
// Every frame over 16 ms is attributed: the demo clock only reads the tick counter, so a large
// difference comes from one of the three threads that take part in the measurement: the frame's
// own time stamp came late (main loop preempted between the clock read and the stamp); a landing
// was seen late (the watcher overslept its poll); or the driver's thread stalled between mixing a
// buffer and writing it (a landing came later after the one before than the sound it added
// lasts): the samples were on the clock when mixed and reached the file late, an output
// underrun. The delays found must together account for the excess over 16 ms (the frame goes to
// the largest); what is left is a fault of the clock or the mixer.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "demosys/timing/FMODTimer.h"
#include "krvutils/KRVIO.h"
#include "sound/Mp3Decoder.h"
#include "tests/demosys/timing/PlaybackSimulation.h"
#include "tests/sound/ToneMp3.h"

namespace {
using Clock = std::chrono::steady_clock;
const int kRate = 44100;

// A landing happened between the watcher's previous poll (`since`) and `at`.
struct Write { Clock::time_point since, at; long long bytes; };
// The clock was read between `before` and `at`.
struct Frame { Clock::time_point before, at; unsigned int demo, library; };

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The music frame whose 32 frames best match `out`, searched within [from, to).
long long locate(const PcmData& music, const int16_t* out, long long from, long long to) {
    long long best = -1;
    double bestScore = 1e300;
    from = std::max(0LL, from);
    to = std::min<long long>(to, static_cast<long long>(music.frames()) - 32);
    for (long long m = from; m < to; ++m) {
        double score = 0;
        for (int i = 0; i < 64 && score < bestScore; ++i) {
            const double d = double(music.samples[2 * m + i]) - out[i];
            score += d * d;
        }
        if (score < bestScore) {
            bestScore = score;
            best = m;
        }
    }
    return best;
}
}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::string delay = argc > 2 ? argv[2] : "23";

    std::printf("bench_clock: simulated callback patterns, %s\n", "two minutes each");
    std::printf("  %-36s %15s %12s %14s %11s %9s\n", "pattern", "discontinuities", "rate change", "clock distance",
                "clock pace", "underruns");
    for (const PlaybackPattern& p : playbackPatterns()) {
        const PlaybackFigures f = simulatePlayback(p);
        std::printf("  %-36s %15d %10.4f %% %11.2f ms %9.3f %% %9d\n", p.name.c_str(), f.discontinuities,
                    100 * f.rateChange, f.clockDistanceMs, 100 * f.clockPaceChange, f.mixerUnderruns);
    }
    if (seconds <= 0)
        return 0;
    char pattern[] = "/tmp/bench_clock-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string raw = dir + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", delay.c_str(), 1);

    // Low-passed noise (about 350 Hz): unique everywhere, and still recognisable in stretches
    // that the clock following played slightly faster or slower.
    unsigned int seed = 1;
    double smooth[2] = {0, 0};
    const std::string mp3 = encodeMp3(dir, "noise.mp3",
                                      wavBytes(kRate, 2, (seconds + 3) * kRate, [&](int c, uint32_t) {
                                          seed = seed * 1103515245u + 12345u;
                                          const double white = (static_cast<int>((seed >> 8) % 20001) - 10000) / 10000.0;
                                          smooth[c] += 0.05 * (white - smooth[c]);
                                          return std::clamp(smooth[c] * 2.5, -1.0, 1.0);
                                      }));
    if (mp3.empty()) {
        std::fprintf(stderr, "bench_clock: lame could not encode the test track\n");
        return 1;
    }
    PcmData music;
    std::string error;
    const std::string bytes = readAll(mp3);
    Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), music, error);

    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    FMODTimer timer(mp3, 20);
    if (!timer.init()) {
        std::fprintf(stderr, "bench_clock: %s\n", timer.getMessage().c_str());
        return 1;
    }
    std::vector<Write> writes;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        long long last = -1;
        Clock::time_point polled = Clock::now();
        while (!done) {
            struct stat st;
            const Clock::time_point now = Clock::now();
            if (stat(raw.c_str(), &st) == 0 && st.st_size != last) {
                last = st.st_size;
                writes.push_back({polled, now, last});
            }
            polled = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::vector<Frame> frames;
    timer.setTime(0);
    timer.play();
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        timer.updateSystem();
        const Clock::time_point before = Clock::now();
        const unsigned int demo = timer.getTime();
        const Clock::time_point at = Clock::now();
        frames.push_back({before, at, demo, timer.getFMODTime()});
        timer.updateFrameTime(demo);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    done = true;
    watcher.join();
    timer.dispose();

    // Music position of each write: match its newest 1024 frames against the track.
    const std::string out = readAll(raw);
    const int16_t* samples = reinterpret_cast<const int16_t*>(out.data());
    // `end`: frames in the file after the landing; `frame`: music position of the newest buffer.
    struct Played { Clock::time_point since, at; long long end, frame; };
    std::vector<Played> played;
    long long previous = -1, outFrames = static_cast<long long>(out.size() / 4);
    for (size_t i = 0; i < writes.size(); ++i) {
        const Write& w = writes[i];
        // One flush can show up as two growths a moment apart; the first then ends at a buffer
        // made one buffer earlier, so only the newest data of a flush counts.
        if (i + 1 < writes.size() && ms(writes[i + 1].at - w.at) < 2.0)
            continue;
        const long long end = std::min(w.bytes / 4, outFrames);
        const long long first = std::max(0LL, end - 1024);
        if (end - first < 64 || std::all_of(samples + 2 * first, samples + 2 * end, [](int16_t s) { return s == 0; }))
            continue;
        const long long m = previous < 0 ? locate(music, samples + 2 * first, 0, 3 * kRate)
                                         : locate(music, samples + 2 * first, previous - kRate / 2, previous + kRate / 2);
        played.push_back({w.since, w.at, end, m});
        previous = m + (end - first);
    }

    double worst = 0, worstLibrary = 0, sum = 0;
    int counted = 0, over = 0;
    // Causes of frames over 16 ms; the last is the clock's own.
    const char* causes[] = {"frame stamp late (main thread preempted)", "landing seen late (watcher preempted)",
                            "driver thread stalled (output underrun)", "clock or mixer"};
    int causeCount[4] = {0, 0, 0, 0};
    double causeWorst[4] = {0, 0, 0, 0};
    // How much longer a landing took after the one before than the sound it added lasts: the
    // driver's thread stalled before writing it. Frames up to the next landing are interpolated from it.
    const auto lateBy = [&](std::vector<Played>::const_iterator p) {
        return p == played.begin() ? 0.0 : ms(p->at - (p - 1)->at) - (p->end - (p - 1)->end) * 1000.0 / kRate;
    };
    std::vector<double> diffs;
    for (const Frame& f : frames) {
        auto it = std::upper_bound(played.begin(), played.end(), f.at,
                                   [](Clock::time_point t, const Played& p) { return t < p.at; });
        if (it == played.begin() || it == played.end())
            continue;  // outside the written music
        const Played& next = *it;
        const Played& last = *--it;
        const double share = ms(f.at - last.at) / ms(next.at - last.at);
        const double position = (last.frame + share * (next.frame - last.frame)) * 1000.0 / kRate;
        const double d = f.demo - position;
        diffs.push_back(std::fabs(d));
        worst = std::max(worst, std::fabs(d));
        worstLibrary = std::max(worstLibrary, std::fabs(f.library - position));
        sum += std::fabs(d);
        ++counted;
        if (std::fabs(d) <= 16.0)
            continue;
        ++over;
        const double excess = std::fabs(d) - 16.0;
        // How late each thread could have made the comparison; together they must account for
        // the excess, and the frame goes to the largest.
        const double by[3] = {ms(f.at - f.before), std::max(ms(last.at - last.since), ms(next.at - next.since)),
                              std::max(lateBy(it), lateBy(it + 1))};
        const int cause = by[0] + by[1] + by[2] >= excess ? int(std::max_element(by, by + 3) - by) : 3;
        ++causeCount[cause];
        causeWorst[cause] = std::max(causeWorst[cause], std::fabs(d));
    }
    std::sort(diffs.begin(), diffs.end());
    const double wall = ms(writes.back().at - writes.front().at) / 1000.0;
    std::printf("bench_clock: %d s, disk driver delay %s ms per 1024-frame buffer\n", seconds, delay.c_str());
    std::printf("  device pace: %.0f frames/s written (real time is %d)\n", outFrames / wall, kRate);
    std::printf("  frames compared: %d\n", counted);
    if (counted) {
        std::printf("  |demo time - music written|: mean %.2f ms, 99th percentile %.2f ms, max %.2f ms\n", sum / counted,
                    diffs[diffs.size() * 99 / 100], worst);
        std::printf("  frames over 16 ms: %d (%.3f %%)\n", over, 100.0 * over / counted);
        for (int c = 0; c < 4; ++c)
            if (causeCount[c])
                std::printf("    %-42s %d, max %.2f ms\n", causes[c], causeCount[c], causeWorst[c]);
        std::printf("  |library position - music written|: max %.2f ms\n", worstLibrary);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
