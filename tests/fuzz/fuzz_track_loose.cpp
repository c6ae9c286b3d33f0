// Loose track files: the start/stop track "fx.track" and the parameter track "fx.level.track" of
// one effect instance, given as two parts of the input.
#include <memory>

#include "FuzzTarget.h"
#include "demosys/effect/Effect.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "krvutils/KRVIO.h"

namespace {
class LevelEffect : public Effect {
public:
    LevelEffect() { addTrack("level", level); }
    TrackInterpolate* level = nullptr;
};
}  // namespace

KRV_FUZZ_TARGET(track_loose) {
    KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    const std::vector<std::string> parts = fuzz::split(data, size);
    const std::string names[] = {"loose/fx.track", "loose/fx.level.track"};
    for (std::size_t i = 0; i < 2; ++i) {
        if (i < parts.size())
            fuzz::scratch().write(names[i], parts[i]);
        else
            fuzz::scratch().remove(names[i]);
    }
    const std::string folder = fuzz::scratch().path() + "/loose/";

    LevelEffect effect;
    std::vector<std::string> instances{"fx"};
    std::vector<Effect*> effects{&effect};
    TrackSystemIO io(folder);
    std::unique_ptr<TrackSystem> ts(io.load(instances, effects));
    if (!ts) {
        // The effect kept its track and frees it.
        fuzz::expect(io.getErrorMessage().find(folder) != std::string::npos,
                     "a refused track's message names the file: " + io.getErrorMessage());
        return;
    }
    // The demo evaluates both every frame.
    for (unsigned int row = 0; row < 64; row += 7) {
        ts->getTrackGroup(0)->isActive(row * 50, row);
        effect.level->getValue(row * 50);
    }
}
