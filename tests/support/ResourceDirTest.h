#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

// A test that runs in a fresh working directory `dir`, where KRVIO looks for the resource tree
// and resources.7z. Afterwards the archive is closed, loose files are chosen again and the
// previous working directory comes back. A fixture that adds to SetUp calls this one first,
// through ASSERT_NO_FATAL_FAILURE; one that adds to TearDown calls this one last.
class ResourceDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir;

private:
    std::string previous;
};
