// The progress count's text, made by adding twenty to the one before where
// it can: every number must read as its decimal text, whatever came before.
#include "io/progress_text.h"

#include <gtest/gtest.h>
#include <string>

static std::string shown_as(std::int64_t number)
{
    return std::string(1, '\r').append(std::to_string(number));
}

TEST(ProgressText, EveryTwentiethNumberReadsAsItsDecimal)
{
    progress_text shown;
    // Past the numbers where a digit is gained (100, 1000, ..., 1000000).
    for (std::int64_t number = 20; number <= 1200000; number += 20)
        ASSERT_EQ(progress_text_of(shown, number), shown_as(number));
}

TEST(ProgressText, ANumberThatDoesNotFollowIsWrittenAnew)
{
    progress_text shown;
    const std::int64_t numbers[] = {40, 60, 100, 120, 7, 27, 47, 9999980, 10000000, 20, 40, 32760, 32780, 13, 33, 93, 113};
    for (std::int64_t number : numbers)
        EXPECT_EQ(progress_text_of(shown, number), shown_as(number));
}
