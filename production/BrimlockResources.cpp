#include "production/BrimlockResources.h"

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"

void BrimlockResources::DefineDemoParameters(ScreenMetrics* metrics) {
    metrics->setNear(1.0f);
    metrics->setFar(200.0f);
    metrics->setFSAASamples(0);
    KRVDemosys::DemoStartTime.setTimeAsString("00:00:00");
    KRVDemosys::DemoEndTime.setTimeAsString("03:51:00");
}
