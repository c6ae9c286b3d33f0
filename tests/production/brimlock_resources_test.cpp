// The production's demo parameters replace only what the production decides.
#include <gtest/gtest.h>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "production/BrimlockResources.h"

TEST(BrimlockResources, DemoParametersKeepTheLauncherChoices) {
    ScreenMetrics metrics;
    metrics.setResolution(1366, 768);
    metrics.setFullscreen(false);
    metrics.setFSAASamples(4);
    BrimlockResources production;
    production.DefineDemoParameters(&metrics);

    EXPECT_EQ(1366, metrics.getWidth());
    EXPECT_EQ(768, metrics.getHeight());
    EXPECT_FALSE(metrics.isFullscreen());
    EXPECT_EQ(0, metrics.getFSAASamples());
    EXPECT_FLOAT_EQ(1.0f, metrics.getNear());
    EXPECT_FLOAT_EQ(200.0f, metrics.getFar());
    EXPECT_EQ(0u, KRVDemosys::DemoStartTime.getTicks());
    EXPECT_EQ(231000u, KRVDemosys::DemoEndTime.getTicks());  // 3 min 51 s
}
