#pragma once
// The production's resource definition. For now it sets only the demo parameters: the view's
// near and far planes, no multisampling, and the run from 00:00:00 to 03:51:00. Created by the
// entry point and kept in KRVDemosys::resources for the whole run.
#include "demosys/loader/ResourceDefinition.h"

class BrimlockResources : public ResourceDefinition {
public:
    // Near 1, far 200, no multisampling; resolution and fullscreen stay as chosen in the launcher.
    void DefineDemoParameters(ScreenMetrics* metrics) override;
};
