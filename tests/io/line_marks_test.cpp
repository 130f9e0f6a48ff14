// The block pass's marks: which line feeds end lines the line loop must
// look at by themselves.  Every form this processor runs gives the same
// bits as the byte-at-a-time form, which is checked against cases whose
// answer is written out.
#include "io/line_marks.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The bytes padded with tabs to whole words, and the word count.
struct stretch_bytes {
    std::vector<unsigned char> bytes;
    std::size_t words;

    explicit stretch_bytes(const std::string& text)
    {
        // Rounds up, so a started word counts as a whole one: 70 bytes take 2 words of 64, and
        // empty text takes none.
        words = (text.size() + bytes_per_mark_word - 1) / bytes_per_mark_word;
        // A tab is a blank, so the padding can add neither a line feed nor a first character that
        // would be flagged.
        bytes.assign(words * bytes_per_mark_word, '\t');
        std::copy(text.begin(), text.end(), bytes.begin());
    }
};

// For each line that ends in the text, in order: whether it is flagged.
std::vector<bool> flagged_lines(line_marker mark, const std::string& text)
{
    stretch_bytes stretch(text);
    line_marks marks;
    mark(stretch.bytes.data(), stretch.words, marks);
    std::vector<bool> flags;
    // Only the text's own bytes are walked, not the padding. Byte 70 is bit 6 of word 1.
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::uint64_t bit = std::uint64_t {1} << (at % bytes_per_mark_word);
        std::size_t word = at / bytes_per_mark_word;
        EXPECT_EQ((marks.line_feeds[word] & bit) != 0, text[at] == '\n') << "line feed at " << at;
        // A flag sits on the line feed that ends the line, not on the line's first byte. One on
        // any other byte is an error, since a loop stepping through the line feeds would never
        // meet it.
        if (marks.line_feeds[word] & bit)
            flags.push_back((marks.flagged_ends[word] & bit) != 0);
        else
            EXPECT_EQ(marks.flagged_ends[word] & bit, 0u) << "a flag on no line feed, at " << at;
    }
    return flags;
}

std::string repeat(std::size_t count, char c)
{
    return std::string(count, c);
}

} // namespace

TEST(LineMarks, FlagsEveryLineThatMayHoldALabelOrADirective)
{
    struct marks_case {
        const char* what;
        std::string text;
        std::vector<bool> flags;
    };
    // With 30 blanks after it, bytes 40 to 69 are blank and the next character is byte 70, past
    // the boundary at 64. A form must therefore carry "still in the leading blanks" from one word
    // to the next.
    const std::string filler_line = repeat(39, '\t') + "\n"; // ends at byte 40 of the first word
    // A flag means the line may need a closer look, so one too many is allowed, as for a dot that
    // comes first in a comment, but a label or directive must not go unflagged. A line that covers
    // a whole word is flagged whatever it holds: the one of 131 bytes before its line feed covers
    // two, while the one of 70 bytes runs from byte 30 to 99 and covers none.
    const marks_case cases[] = {
        {"an indented instruction", "\tmov\tax,1\n", {false}},
        {"a label", "start:\tnop\n", {true}},
        {"an indented directive", "\t.IF <cmp ax,1>,E\n", {true}},
        {"a dot in the first column", ".x\n", {true}},
        {"an empty line", "\n", {false}},
        {"a comment in the first column", "; a comment\n", {false}},
        {"a comment after blanks", " \t; a comment .IF\n", {false}},
        {"a dot first in a comment: flagged, though it is none", "\t; .IF\n", {true}},
        {"a dot after the first word", "\tmov\tax,.x\n", {false}},
        {"blanks only", " \t \n", {false}},
        {"a NUL first", std::string("\0x\n", 3), {true}},
        {"a byte above 127 first", "\xe9x\n", {true}},
        {"a digit first", "1\n", {true}},
        {"lines in turn", "a\n\tb\n\t.c\n\n", {true, false, true, false}},
        {"blanks running into the next word, then a dot", filler_line + repeat(30, ' ') + ".IF\n", {false, true}},
        {"blanks running into the next word, then a word", filler_line + repeat(30, ' ') + "nop\n", {false, false}},
        {"a line feed as a word's last byte, a label next",
         repeat(63, '\t') + "\nx:\n", {false, true}},
        {"a line feed as a word's last byte, a blank next",
         repeat(63, '\t') + "\n\tx\n", {false, false}},
        {"a flagged line ending in the next word", filler_line + "label" + repeat(40, 'x') + "\n\tnop\n",
         {false, true, false}},
        {"a line across a whole word", std::string("\t").append(130, 'x') + "\n\tnop\n", {true, false}},
        {"a line of 70 bytes over a word's end, but across no whole word",
         repeat(29, '\t') + "\n\t" + repeat(68, 'x') + "\n", {false, false}},
    };
    // The bytewise form is among these, so the reference of the next test is itself held to the
    // written answers.
    for (const named_line_marker& form : runnable_line_markers())
        for (const marks_case& c : cases)
            EXPECT_EQ(flagged_lines(form.mark, c.text), c.flags) << form.name << ": " << c.what;
}

TEST(LineMarks, EveryFormGivesTheBitsOfTheBytewiseForm)
{
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20261226);
    // Blanks, dots, semicolons and line feeds often, so that every rule and
    // every carry from word to word meets every other.
    static const char alphabet[] = "  \t\t\t..;\n\n\nax:_\0\x80";
    // The bounds are inclusive and sizeof counts the closing NUL, hence minus 2: the last index
    // picked is the byte 0x80. The NUL inside the alphabet is still drawn. Stretches run from one
    // word to the largest a marker is given.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2), words(1, max_stretch_words);
    for (int round = 0; round < 3000; ++round) {
        std::size_t count = static_cast<std::size_t>(words(random));
        std::vector<unsigned char> bytes(count * bytes_per_mark_word);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(alphabet[pick(random)]);
        line_marks expected, got;
        // The reference is worked out once for each round, and every form is then held to the same
        // bits.
        mark_lines_bytewise(bytes.data(), count, expected);
        for (const named_line_marker& form : runnable_line_markers()) {
            form.mark(bytes.data(), count, got);
            // The asserts end the test at the first difference, as one wrong carry could spoil
            // many words after it.
            ASSERT_EQ(got.words, count) << form.name;
            for (std::size_t word = 0; word < count; ++word) {
                ASSERT_EQ(got.line_feeds[word], expected.line_feeds[word]) << form.name << ", round " << round;
                ASSERT_EQ(got.flagged_ends[word], expected.flagged_ends[word]) << form.name << ", round " << round;
            }
        }
    }
}

TEST(LineMarks, TheFastestFormIsOneThisProcessorRuns)
{
    auto forms = runnable_line_markers();
    ASSERT_FALSE(forms.empty());
    // The list's order matters: the bytewise form stands first and the fastest last, so a new form
    // has to be put in its place by speed.
    EXPECT_EQ(std::string(forms.front().name), "bytewise");
    EXPECT_EQ(fastest_line_marker(), forms.back().mark);
#if defined(__x86_64__) || defined(_M_X64)
    // One is the bytewise form, so at least one vector form must be listed too.
    EXPECT_GE(forms.size(), 2u) << "x86-64 always has SSE2";
#endif
}
