// Per-frame cost of the timeline: processSystem over 11 active groups whose effects each read 16
// parameter tracks of 200 keys, as the production's effects do every frame. Prints nanoseconds per
// frame and the heap allocations made while frames run (global operator new is counted here).
#include <chrono>
#include <cstdio>

#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackSystem.h"
#include "AllocationCounter.h"

namespace {

// Eleven groups of sixteen parameters give 176 interpolate tracks, each with kKeys keys; kDemoMs
// is the timed span in milliseconds.
const int kGroups = 11;
const int kParams = 16;
const int kKeys = 200;
const unsigned int kDemoMs = 231000;

// An effect that registers param_00 to param_15 as interpolate tracks and reads every one of them
// in both predraw and draw. Each active group therefore costs 32 getValue calls per frame, and
// adding the values into sum keeps the reads from being optimised away.
class ReadingEffect : public Effect {
public:
    void registerTracks() override {
        char name[16];
        for (int i = 0; i < kParams; ++i) {
            std::snprintf(name, sizeof name, "param_%02d", i);
            addTrack(name, params[i]);
        }
    }
    void predraw(unsigned int time) override { read(time); }
    void draw(unsigned int time, unsigned int, FBO*) override { read(time); }
    float sum = 0.0f;

private:
    void read(unsigned int time) {
        for (TrackInterpolate* t : params)
            sum += t->getValue(time);
    }
    TrackInterpolate* params[kParams] = {};
};

}  // namespace

int main() {
    // Rows run at 20 per second, so 231000 ms gives row 4620.
    const unsigned int lastRow = kDemoMs * 20 / 1000;
    ReadingEffect effects[kGroups];
    auto* ts = new TrackSystem();
    for (int g = 0; g < kGroups; ++g) {
        char name[32];
        std::snprintf(name, sizeof name, "bench_group_effect_%02d", g);  // longer than a short string
        effects[g].registerTracks();
        auto* group = new TrackGroup(name);
        group->effect = &effects[g];
        auto* ss = new TrackStartStop(g);
        // The group switches on at row 0 and off at lastRow; the last timed time, 230993 ms, is
        // row 4619, so all eleven groups stay active for every timed frame.
        ss->insertInterval(new TrackStartStopKeyFrame(0, 1), new TrackStartStopKeyFrame(lastRow, 0));
        group->setStartStopTrack(ss);
        for (int p = 0; p < kParams; ++p) {
            TrackInterpolate* t = effects[g].getTrackPointer(p);
            // Keys are spaced lastRow / kKeys rows apart, with integer rounding: key 1 sits at row
            // 4620 / 200 = 23, and key 199 at row 4597. The second argument cycles through five
            // values that are offset per parameter.
            for (int k = 0; k < kKeys; ++k)
                t->addKeyframe(new TrackKeyFrameInterpolate(static_cast<unsigned int>(k) * lastRow / kKeys,
                                                            (k + p) % 5, static_cast<float>(k % 7)));
            group->addInterpolateTrack(t);
        }
        effects[g].handOverTracks();
        ts->addTrackGroup(group);
    }
    // The priority system is built once, after every group has been added.
    ts->createPrioritySystem();
    ts->prioritySanityCheck();
    KRVDemosys::tracks = ts;

    ts->processSystem(0, 0, 0);  // first frame sizes the per-frame list
    const unsigned int frameMs = 7;  // not a divisor of a row: times fall between keys
    unsigned long frames = 0;
    // The counter is created after set-up and the sizing frame, so only allocations made by the
    // timed frames are reported.
    const AllocationCounter allocations;
    const auto start = std::chrono::steady_clock::now();
    // There are 231000 / 7 = 33000 frames per pass, so four passes make 132000 frames. The row is
    // derived from the time, so 7 ms is row 0 and 56 ms is row 1.
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned int time = 0; time < kDemoMs; time += frameMs, ++frames)
            ts->processSystem(time, time * 20 / 1000, frameMs);
    const auto stop = std::chrono::steady_clock::now();
    const unsigned long long frameAllocations = allocations.count();

    // The effects' sums are printed as a checksum, so the reads have a visible result.
    float sink = 0.0f;
    for (const ReadingEffect& e : effects)
        sink += e.sum;
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    std::printf("groups %d, parameters per group %d, keys per parameter %d, frames %lu\n", kGroups, kParams, kKeys,
                frames);
    std::printf("getValue calls per frame: %d\n", kGroups * kParams * 2);
    std::printf("ns per frame: %.0f\n", ns / static_cast<double>(frames));
    std::printf("heap allocations while frames ran: %llu\n", frameAllocations);
    std::printf("(checksum %g)\n", static_cast<double>(sink));
    KRVDemosys::tracks = nullptr;
    delete ts;
    // The exit status fails if a single allocation happened while the frames ran.
    return frameAllocations == 0 ? 0 : 1;
}
