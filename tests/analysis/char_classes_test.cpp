#include "analysis/char_classes.h"

#include <gtest/gtest.h>

#include <string_view>

// The name characters are those an assembler reads as part of one name;
// every other byte, blanks and punctuation and bytes above 127 among them,
// ends a name.
TEST(CharClasses, NameCharactersAreLettersDigitsAndSevenMarks)
{
    constexpr std::string_view marks = "_.$?@#~";
    for (int c = 0; c < 256; ++c) {
        bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        marks.find(static_cast<char>(c)) != std::string_view::npos;
        EXPECT_EQ(is_name_char(static_cast<char>(c)), expected) << c;
    }
}

// Words on a line are parted by blanks and tabs only: a line feed, a
// carriage return or a form feed is part of a word.
TEST(CharClasses, OnlyBlankAndTabPartWords)
{
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(is_blank_or_tab(static_cast<char>(c)), c == ' ' || c == '\t') << c;
}
