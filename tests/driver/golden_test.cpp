// The golden cases: whole source files run through the real executable, each
// compared with the output file, standard error and exit status recorded in
// its folder under tests/golden.  Every folder there is a case; nothing is
// listed here.
#include <filesystem>
#include <gtest/gtest.h>

#include "support/recorded_run.h"

namespace {

class GoldenCase : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(GoldenCase, RunLeavesWhatIsRecorded)
{
    std::string written_to_standard_output;
    recorded_run actual = run_on_copy(GetParam(), &written_to_standard_output);
    expect_recorded_run(GetParam(), actual);
    EXPECT_EQ(written_to_standard_output, "");
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, testing::ValuesIn(golden_sources()), [](const auto& info) {
    return test_name_of(std::filesystem::path(info.param).parent_path().filename().string());
});

// A file that no case reads (a source under another name than NAME.A, a
// recorded file left over) would leave the case testing less than it seems.
TEST(Golden, EveryFolderHoldsOneCaseAndNothingElse)
{
    for (const std::string& source : golden_sources()) {
        std::filesystem::path folder = std::filesystem::path(source).parent_path();
        EXPECT_EQ(sources_in(folder), std::vector<std::string> {source});
        EXPECT_EQ(stray_files(folder), std::vector<std::string> {}) << folder;
    }
}
