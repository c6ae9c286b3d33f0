/*
 * Moves each test into its own temporary folder and back again, then resets KRVIO to loose files.
 */
#include "support/ResourceDirTest.h"

#include <unistd.h>

#include <cstdlib>

#include "krvutils/KRVIO.h"

void ResourceDirTest::SetUp() {
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    previous = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void ResourceDirTest::TearDown() {
    KRVIO::destroy();
    KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
    // This is empty only when SetUp stopped before saving the folder.
    if (!previous.empty()) {
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }
}
