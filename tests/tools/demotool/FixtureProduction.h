#pragma once
// A small production for the development tools' tests: the warp-speed effect draws into a
// framebuffer that the radial blur streaks onto the window, over six seconds of a rising tone
// (a chirp, so that any shift of the sound shows), cut into three sections. Nothing draws from
// 4 s to 5 s: the window stays black there.
//
// makeFixture writes its resource tree (the effects' shaders from the project, two warp pictures,
// the MP3, the compiled timeline) and its section table into a folder; the tools run there.
#include <string>

#include "demosys/loader/ResourceDefinition.h"

class FixtureResources : public ResourceDefinition {
public:
    void DefineDemoParameters(ScreenMetrics* metrics) override;
    void DefineResouces() override;
    void DefineEffects() override;
    void DefineEffectInstances() override;
};

// The chirp's sample for channel c (0, 1) at frame i of 44100 a second, in -1..1.
double fixtureSample(int channel, unsigned int frame);

// Writes the fixture into `dir` (resources/ and sections.txt); false with `error` on a fault.
bool makeFixture(const std::string& dir, std::string& error);
