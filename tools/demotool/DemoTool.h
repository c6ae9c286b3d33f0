#pragma once
// demotool: the development tools on the engine and a production: a frame at any time to a PNG,
// a capture to video with the soundtrack, a development player, a strip of the show (contact
// sheet, brightness against loudness), a benchmark, the copy script and the packer. The
// program's main passes the production's classes; tests pass a small production of their own.
#include <functional>

class ResourceDefinition;
class ShaderCache;
class ProgressBar;

// What a production hands to the engine's registry before loading (as the demo's entry point
// does). shaderCache and progressBar may be empty: the loader then makes plain ones.
struct ProductionHooks {
    std::function<ResourceDefinition*()> resources;
    std::function<ShaderCache*()> shaderCache;
    std::function<ProgressBar*()> progressBar;
};

// Runs the subcommand named by argv[1]; the process's exit status.
int demoToolMain(int argc, char** argv, const ProductionHooks& production);
