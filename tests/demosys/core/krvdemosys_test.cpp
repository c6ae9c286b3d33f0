// The registry's own operations: the average frame rate and the list of extra resource files.
#include <gtest/gtest.h>

#include <cmath>

#include "demosys/core/KRVDemosys.h"

TEST(KRVDemosys, FpsCountsWholeElapsedSecondsOnly) {
    KRVDemosys::fpstime = 10000;
    KRVDemosys::frames = 120;
    EXPECT_FLOAT_EQ(60.0f, KRVDemosys::getFPS(12999));  // 2.999 s count as 2
    EXPECT_TRUE(std::isinf(KRVDemosys::getFPS(10999)));  // under a second: divided by zero
    KRVDemosys::frames = 0;
    EXPECT_TRUE(std::isnan(KRVDemosys::getFPS(10500)));
    KRVDemosys::fpstime = 0;
}

TEST(KRVDemosys, MiscResourcesKeepOneEntryPerExactName) {
    KRVDemosys::miscResources.clear();
    KRVDemosys::addMiscResources("resources/shaders/common.inc");
    KRVDemosys::addMiscResources("resources/shaders/Common.inc");
    KRVDemosys::addMiscResources("resources/shaders/common.inc");
    EXPECT_EQ((std::vector<std::string>{"resources/shaders/common.inc", "resources/shaders/Common.inc"}),
              KRVDemosys::miscResources);
    KRVDemosys::miscResources.clear();
}
