// Every input that ever made the fuzzer fail, replayed through the real
// executable (and so through both builds of the main suite) and judged by
// the fuzzer's own checker.
#include <gtest/gtest.h>

#include "checked_run.h"

TEST(FuzzRegressions, EveryOnceFailingInputNowPasses)
{
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz_regressions)) {
        scratch_directory directory;
        checked_run checked = run_and_check(directory, read_file(entry.path()));
        EXPECT_EQ(checked.verdict.violation, "") << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0u);
}
