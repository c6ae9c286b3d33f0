// The production's demo parameters replace only what the production decides; the timeline's
// names file follows the instances.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// The timeline is checked against this file when the content step compiles it (trackc --known).
TEST(BrimlockResources, TimelineNamesFileIsInStepWithTheInstances) {
    std::ifstream in(std::string(KRV_SOURCE_DIR) + "/production/content/timeline/names.txt");
    ASSERT_TRUE(in) << "production/content/timeline/names.txt is missing";
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            listed.push_back(line);
    const std::vector<std::string> names = BrimlockResources::timelineNames();
    std::string expected;
    for (const std::string& n : names)
        expected += n + "\n";
    EXPECT_EQ(names, listed) << "names.txt should read:\n" << expected;
}
