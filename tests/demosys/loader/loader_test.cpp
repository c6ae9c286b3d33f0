// Loader steps that need no GL window: pool creation and a screen that cannot open.
#include <gtest/gtest.h>

#include <cstdlib>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "loader_fixture.h"

// Tests take a ResourceLoader through its life without a window. A new loader reports itself
// valid. createDataPools fills the static pool pointers on KRVDemosys, and dispose clears them
// again. initScreen, run against an SDL video driver that does not exist, fails and gives its
// reason. The third test sets KRVDemosys::resources and the environment itself, and puts both
// back.
TEST(ResourceLoader, StartsValidWithAnUnknownReason) {
    ResourceLoader loader;
    EXPECT_TRUE(loader.isValid());
    EXPECT_EQ("ResourceLoader : unknown", loader.getErrorMessage());
}

TEST(ResourceLoader, CreatesAndDisposesTheEightPools) {
    ResourceLoader loader;
    // Capture starts before createDataPools, so its single log line is compared exactly.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.createDataPools());
    EXPECT_EQ("[Creating DataPools]\n", testing::internal::GetCapturedStdout());
    EXPECT_NE(nullptr, KRVDemosys::sceneDataPool);
    EXPECT_NE(nullptr, KRVDemosys::fboDataPool);
    // Different pointers show that the effect pool and the effect-template pool are separate
    // objects, although dispose logs both as "effectPool".
    EXPECT_NE(KRVDemosys::effectDataPool, KRVDemosys::effectTemplateDataPool);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.dispose());
    // Nothing was opened: no extension record, and no GL to ask for textures.
    EXPECT_EQ("[Deleting Pools]\n[Dispose objectPool]\n[Dispose texturePool]\n[Dispose animationPool]\n"
              "[Dispose effectPool]\n[Dispose effectPool]\n[Dispose binaryPool]\n"
              "delete KRVDemosys::tracks\ndelete KRVDemosys::timer\n"
              "Query GL for remaining texture objects (1-250)\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, KRVDemosys::sceneDataPool);
    EXPECT_EQ(nullptr, KRVDemosys::effectTemplateDataPool);
    EXPECT_TRUE(loader.dispose()) << "a second dispose finds nothing to delete";
}

TEST(ResourceLoader, ScreenThatCannotOpenNamesTheSizeAndTheReason) {
    loaderfixture::resetRegistry();
    ResourceDefinition definition;
    // initScreen reads the screen size from this default definition, which is where the 1280x768
    // in the expected message comes from.
    KRVDemosys::resources = &definition;
    ScreenMetrics metrics;
    // A driver name that does not exist makes SDL initialisation fail without needing a display;
    // the third argument 1 overwrites any value already set.
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    ResourceLoader loader;
    const bool opened = loader.initScreen(&metrics, "title");
    // Both are put back before any check, so later tests see neither the driver override nor a
    // pointer to this stack-local definition.
    unsetenv("SDL_VIDEODRIVER");
    KRVDemosys::resources = nullptr;

    EXPECT_FALSE(opened);
    EXPECT_FALSE(loader.isValid());
    // The definition's size, then the window's own reason.
    EXPECT_EQ("Failed to open screen : 1280x768" + KRVDemosys::getMessage(), loader.getErrorMessage());
    EXPECT_NE(std::string::npos, KRVDemosys::getMessage().find("Failed to initialize SDL!"));
    // A failed open leaves no extension record behind.
    EXPECT_EQ(nullptr, KRVDemosys::glExtensions);
}
