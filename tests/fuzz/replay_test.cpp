// Every input a fuzzer once crashed or hung on, kept in regressions/<target>/, replayed through
// its target: each must now end in acceptance or a clean refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {
// Target names in the order fuzz::targets holds them; they serve as the test parameters and as the
// allowed folder names.
std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& target : fuzz::targets())
        names.push_back(target.first);
    return names;
}
}  // namespace

class FuzzRegressions : public testing::TestWithParam<std::string> {};

TEST_P(FuzzRegressions, EndInAcceptanceOrACleanRefusal) {
    // The parameter comes from targetNames, so a matching entry is found for every instantiated
    // test.
    fuzz::Entry entry = nullptr;
    for (const auto& target : fuzz::targets())
        if (target.first == GetParam())
            entry = target.second;
    const fs::path folder = fs::path(KRV_FUZZ_REGRESSIONS) / GetParam();
    // A target with no saved inputs is skipped, not failed.
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no saved inputs in " << folder;
    for (const auto& file : fs::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // takeFailures is drained right after each input, so each failure is reported against the
        // file that caused it.
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        for (const std::string& failure : fuzz::takeFailures())
            ADD_FAILURE() << file.path() << ": " << failure;
    }
}

// Each test is named after its target.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A folder whose name matches no target would never be replayed by the test above, so it fails
// here; plain files in the folder are ignored.
TEST(FuzzRegressionFolders, EachNamesATarget) {
    const std::vector<std::string> names = targetNames();
    for (const auto& folder : fs::directory_iterator(KRV_FUZZ_REGRESSIONS)) {
        if (folder.is_directory()) {
            EXPECT_NE(std::find(names.begin(), names.end(), folder.path().filename().string()), names.end())
                << folder.path() << " has no fuzz target of that name";
        }
    }
}
