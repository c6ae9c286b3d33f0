// demotool on the tests' small production; "demotool_fixture make DIR" writes its resources.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/demotool/DemoTool.h"
#include "tools/demotool/FixtureProduction.h"

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "make")) {
        std::string error;
        if (!makeFixture(argv[2], error)) {
            std::fprintf(stderr, "demotool_fixture: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    ProductionHooks production;
    production.resources = [] { return new FixtureResources(); };
    return demoToolMain(argc, argv, production);
}
