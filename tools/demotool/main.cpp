// demotool on the demo's own production (see DemoTool.h and --help).
#include "demosys/core/KRVDemosys.h"
#include "production/BrimlockProgressBar.h"
#include "production/BrimlockResources.h"
#include "production/BrimlockShaderCache.h"
#include "tools/demotool/DemoTool.h"

int main(int argc, char** argv) {
    ProductionHooks production;
    // Each hook is a factory returning a new production object of the kind it names; demoToolMain
    // runs the tool with these hooks, and its return becomes the exit status.
    production.resources = [] { return new BrimlockResources(); };
    production.shaderCache = [] { return new BrimlockShaderCache(); };
    production.progressBar = [] { return new BrimlockProgressBar(); };
    return demoToolMain(argc, argv, production);
}
