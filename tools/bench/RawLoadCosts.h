#pragma once
// The raw costs of loading a production's shaders and pictures, each part measured alone with
// plain calls and no loader around it: reading the files, decoding the pictures, compiling and
// linking the shaders (and their first draw), uploading the pixels. The loader benches set them against the loader's own
// time; what is left over is what the loader adds (bookkeeping, the progress bar's redraws).
//
// Needs a current GL context; reads through KRVIO (loose files or the archive, as initialised).
// Mesa answers a repeated compile from its disk cache: set MESA_SHADER_CACHE_DISABLE=true first.
#include <chrono>
#include <string>
#include <vector>

#include "demosys/loader/ResourceInfo.h"

using BenchClock = std::chrono::steady_clock;

inline double msSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

struct RawLoadCosts {
    double extract = 0;          // every file read once (from the archive: decompressed)
    double decode = 0;           // every picture decoded to pixels
    double compile = 0;          // every shader program's assembled stages compiled and linked
    double firstDraw = 0;        // one point drawn with each: where a software rasteriser generates code
    double upload = 0;           // pictures without mipmaps
    double uploadMipmapped = 0;  // pictures with their mipmaps built
    double loadTexture = 0;      // KRVIO::loadTexture of every picture: the engine's read, decode and upload

    // Each figure the smaller of the two: on a shared machine the fastest round is the cost.
    static RawLoadCosts fastest(const RawLoadCosts& a, const RawLoadCosts& b);
};

// Measures the parts for these descriptions (files under KRVIO's shader and texture folders). The
// reading also covers `otherFiles` (full paths: scenes, music, timeline), in one pass in path order
// with the rest, as the archive stores them. Unreadable files and failed compiles are reported on
// standard error and counted as read.
RawLoadCosts measureRawLoadCosts(const std::vector<ResourceInfo::ShaderInfo>& shaders,
                                 const std::vector<ResourceInfo::TextureInfo>& textures,
                                 const std::vector<std::string>& otherFiles = {});

// Compiles and links one throwaway program: the first compile in a process pays the compiler's
// start-up, which neither measurement should carry.
void warmUpCompiler();
