// Every input that ever made the fuzzer fail, replayed through the real
// executable (and so through both builds of the main suite): judged by the
// fuzzer's own checker, and compared with the run recorded beside it, so
// that a change of output shows even where no property breaks.
#include <gtest/gtest.h>

#include "checked_run.h"
#include "support/recorded_run.h"

namespace {

class FuzzRegression : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(FuzzRegression, PassesTheCheckerAndLeavesWhatIsRecorded)
{
    scratch_directory directory;
    checked_run checked = run_and_check(directory, read_file(GetParam()));
    EXPECT_EQ(checked.verdict.violation, "");
    expect_recorded_run(GetParam(), {checked.output, checked.run.errors, checked.run.status});
}

INSTANTIATE_TEST_SUITE_P(FuzzRegressions, FuzzRegression, testing::ValuesIn(sources_in(fuzz_regressions)),
                         [](const auto& info) { return test_name_of(std::filesystem::path(info.param).stem().string()); });

// A recorded file whose source was renamed or removed would never be read.
TEST(FuzzRegressions, HoldOnlyInputsAndTheirRecordedRuns)
{
    EXPECT_EQ(stray_files(fuzz_regressions), std::vector<std::string> {});
}
