/*
 * Checks how a command line is cut into words by the Windows rules for blanks, quotes and
 * backslashes. The program's name is left out of the result, so a line with nothing else gives no
 * words.
 */
#include "io/command_line_words.h"

#include <gtest/gtest.h>

using words = std::vector<std::string>;

TEST(CommandLineWords, SplitByTheWindowsRules)
{
    struct split_case {
        const char* line;
        words expected;
    };
    // Backslashes count only before a quote: three and a quote give one backslash and a literal
    // quote, four give two and open a quoted part. In the name, a quote after its first character
    // does not hold blanks together, so pro"g ends there and x" NAME becomes one word.
    const split_case cases[] = {
        {"", {}},
        {"prog", {}},
        {"prog   ", {}},
        {"prog NAME", {"NAME"}},
        {"prog \t NAME \t other", {"NAME", "other"}},
        {"prog \"   T\"", {"   T"}},
        {"prog \"a b c\" d e", {"a b c", "d", "e"}},
        {"prog \"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
        {"prog a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        {"prog a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"prog a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {"prog \"\" x", {"", "x"}},
        {"prog a\"b\"\" c d", {"ab\"", "c", "d"}},
        {"prog \"a\"\"\"b", {"a\"b"}},
        {"prog \"unclosed quote", {"unclosed quote"}},
        {"prog C:\\dir\\NAME", {"C:\\dir\\NAME"}},
        {"\"C:\\Program Files\\varno.exe\" NAME", {"NAME"}},
        {"\"C:\\Program Files\\varno.exe\"NAME", {"NAME"}},
        {"pro\"g x\" NAME", {"x NAME"}},
        {"prog \xc3\xa9t\xc3\xa9 \"\xe6\x97\xa5 \xe6\x9c\xac\"", {"\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5 \xe6\x9c\xac"}},
    };
    for (const split_case& c : cases)
        EXPECT_EQ(command_line_words(c.line), c.expected) << c.line;
}
