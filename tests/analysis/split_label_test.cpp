/*
 * Checks label splitting from two sides: run_pipeline shows the bytes a whole run writes, and
 * split_label shows the bare offsets of the cut. The set of characters that may begin a label is
 * checked over all byte values.
 */
#include "analysis/split_label.h"

#include <gtest/gtest.h>

#include "support/pipeline.h"

struct label_case {
    std::string source;
    std::string output;
};

// Output bytes for the expansion of ".IF <cmp ax,1>,E" as the first number
// of a run, under the given indentation.
static std::string if_expansion(const std::string& indent)
{
    // The jump is the opposite of the condition: E becomes jne, which skips the body when the
    // comparison fails.
    return indent + "cmp ax,1\r\n" + indent + "jne\t_f1\r\n";
}

TEST(SplitLabel, WholeRunsGiveTheLabelALineOfItsOwn)
{
    // With its colon this label is 254 characters, a full piece, and it gets one line end, not
    // two.
    const std::string letters253(253, 'q');
    // A colon directly after the name moves the rest to a new line, even an empty rest, so
    // "start:\n" gives two line ends. Without a colon the name stays in place, and only a
    // directive after it is turned into a comment.
    const label_case cases[] = {
        {"start: mov ax,1\n", "start:\r\n mov ax,1\r\n"},
        {"start:\n", "start:\r\n\r\n"},
        {"lbl:: nop\n", "lbl::\r\n nop\r\n"},
        {"foo:; note\n", "foo:\r\n; note\r\n"},
        {"buf db 10 dup (0)\n", "buf db 10 dup (0)\r\n"},
        {"name\n", "name\r\n"},
        {"x:.IF <cmp ax,1>,E\n", "x:\r\n;.IF <cmp ax,1>,E\r\n" + if_expansion("")},
        {"x: .IF <cmp ax,1>,E\n", "x:\r\n; .IF <cmp ax,1>,E\r\n" + if_expansion(" ")},
        {"x .IF <cmp ax,1>,E\n", "x; .IF <cmp ax,1>,E\r\n" + if_expansion(" ")},
        {"lbl:\t.IF\t<cmp ax,1>,E\n", "lbl:\r\n;\t.IF\t<cmp ax,1>,E\r\n" + if_expansion("\t")},
        {"a:b: nop\n", "a:\r\nb: nop\r\n"},
        {"a : nop\n", "a : nop\r\n"},
        {"a.b: nop\n", "a.b: nop\r\n"},
        {"1st: nop\n", "1st: nop\r\n"},
        {"L1: nop\n", "L1:\r\n nop\r\n"},
        {"@@: nop\n", "@@:\r\n nop\r\n"},
        {"$x: nop\n", "$x:\r\n nop\r\n"},
        {"?t: nop\n", "?t:\r\n nop\r\n"},
        {"_s: nop\n", "_s:\r\n nop\r\n"},
        {"\tfoo: nop\n", "\tfoo: nop\r\n"},
        {"\xe9t\xe9: nop\n", "\xe9t\xe9: nop\r\n"},
        {"foo:", "foo:\r\n"},
        {"foo", "foo"},
        {letters253 + ":", letters253 + ":\r\n"},
        {std::string("n\0x: nop\n", 9), std::string("n\0x: nop\r\n", 10)},
        {std::string("nx:\0 nop\n", 9), std::string("nx:\r\n\0 nop\r\n", 12)},
    };
    for (const label_case& c : cases)
        EXPECT_EQ(run_pipeline(c.source).output, c.output) << c.source;
}

TEST(SplitLabel, LabelStartCharacters)
{
    for (int c = 0; c < 256; ++c) {
        bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' ||
                        c == '$' || c == '@';
        EXPECT_EQ(is_label_char(static_cast<unsigned char>(c)), expected) << c;
    }
}

// split_label only finds the cut; the whole runs above show what is written.
TEST(SplitLabel, FindsTheNameAndItsColonsWithoutWriting)
{
    struct cut_case {
        std::string line;
        std::size_t name_end, end;
    };
    // Equal offsets mean no colon, and two zeros mean no label. In "lbl:: nop" the name ends at 3
    // and both colons at 5. A digit may continue a name but a dot ends it, so "a.b:" is cut at 1,
    // before its colon is reached.
    const cut_case cases[] = {
        {"start: mov ax,1\n", 5, 6}, {"lbl:: nop\n", 3, 5},       {"x .IF\n", 1, 1},
        {"L1\n", 2, 2},              {"1st: nop\n", 0, 0},        {"\tfoo: nop\n", 0, 0},
        {"", 0, 0},                  {"a.b: nop\n", 1, 1},         {std::string("nx:\0", 4), 2, 3},
    };
    for (const cut_case& c : cases) {
        label_cut cut = split_label(c.line);
        EXPECT_EQ(cut.name_end, c.name_end) << c.line;
        EXPECT_EQ(cut.end, c.end) << c.line;
        EXPECT_EQ(cut.has_colon(), c.end > c.name_end) << c.line;
    }
}
