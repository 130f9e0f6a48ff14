/*
 * Checks that first_word skips leading blanks and tabs, while a line end stops the word, even at
 * the front, where nothing is left.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

TEST(FirstWord, FindsFirstWordBetweenBlanksAndTabs)
{
    EXPECT_EQ(first_word(""), "");
    EXPECT_EQ(first_word(" \t "), "");
    EXPECT_EQ(first_word("prog"), "prog");
    EXPECT_EQ(first_word(" \t prog  other words"), "prog");
    EXPECT_EQ(first_word("\"my prog\""), "\"my");
    EXPECT_EQ(first_word("a.b.c"), "a.b.c");
    EXPECT_EQ(first_word("prog\rrest"), "prog");
    EXPECT_EQ(first_word("\nprog"), "");
}
