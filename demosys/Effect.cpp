#include "demosys/Effect.h"

#include <iostream>

#include "demosys/TrackInterpolate.h"

void Effect::predraw(unsigned int) {}

void Effect::draw(unsigned int, unsigned int, FBO*) {
    std::cout << "Fallback draw method! This should never happen!" << std::endl;
}

void Effect::postdraw(unsigned int) {}

void Effect::init() {}

Effect* Effect::getInstance() {
    return new Effect();
}

void Effect::registerTracks() {}

void Effect::addTrack(std::string name, TrackInterpolate*& track) {
    track = new TrackInterpolate(std::move(name));
    tracks.push_back(track);
}
