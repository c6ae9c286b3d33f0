/*
 * Supplies the effect base's empty defaults, its parameter tracks and its pool lookups. The
 * lookups forward to the shared pool functions with this file's tag, so a failed assertion names
 * it.
 */
#include "demosys/effect/Effect.h"

#include <iostream>

#include "demosys/core/KRVDemosys.h"
#include "demosys/pools/PoolLookup.h"
#include "demosys/gpu/ShaderCache.h"
#include "demosys/timeline/TrackInterpolate.h"

namespace {
const char* const kFile = "demosys/Effect";
}  // namespace

Effect::~Effect() {
    // After handOverTracks the track group frees the tracks, so deleting them here as well would
    // free them twice.
    if (!tracksHandedOver)
        for (TrackInterpolate* t : tracks)
            delete t;
}

void Effect::predraw(unsigned int) {}

void Effect::draw(unsigned int, unsigned int, FBO*) {
    std::cout << "Fallback draw method! This should never happen!" << std::endl;
}

void Effect::postdraw(unsigned int) {}

void Effect::init() {}

Effect* Effect::getInstance() {
    // A class that does not override this yields base instances, whose draw only prints the
    // fallback line.
    return new Effect();
}

void Effect::registerTracks() {}

void Effect::addTrack(std::string name, TrackInterpolate*& track) {
    // The caller's member is set before the push, so the member and the list refer to the same
    // track.
    track = new TrackInterpolate(std::move(name));
    tracks.push_back(track);
}

Shader* Effect::GetShader(std::string name) {
    return krv::pooledShader(name, kFile, __func__);
}

Texture* Effect::GetTexture(std::string name) {
    return krv::pooledTexture(name, kFile, __func__);
}

FBO* Effect::GetFBO(std::string name) {
    return krv::pooledFBO(name, kFile, __func__);
}

KRVScene* Effect::GetScene(std::string name) {
    return krv::pooledScene(name, kFile, __func__);
}

Binary* Effect::GetBinary(std::string name) {
    return krv::pooledBinary(name, kFile, __func__);
}

Animation* Effect::GetAnimation(std::string name) {
    return krv::pooledAnimation(name, kFile, __func__);
}

Effect* Effect::GetEffect(std::string name) {
    return krv::pooledEffect(name, kFile, __func__);
}

ShaderInstance* Effect::GetShaderInstance(std::string name) {
    ShaderCache* cache = KRVDemosys::shaderCache;
    // Returns null both before the cache exists and for an unknown name; this lookup never
    // asserts.
    return cache && cache->shaderInstanceExists(name) ? cache->getShaderInstance(name) : NULL;
}
