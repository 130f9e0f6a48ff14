// Sources far beyond what a person writes, run through the real executable
// and judged by the independent checker: exit status, standard error and
// every output line.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "checked_run.h"
#include "measured_run.h"

namespace {

void expect_clean(const checked_run& checked)
{
    EXPECT_EQ(checked.verdict.violation, "");
    EXPECT_EQ(checked.run.status, 0);
    EXPECT_EQ(checked.verdict.diagnostics, 0u);
    EXPECT_EQ(checked.verdict.open_blocks, 0);
    EXPECT_EQ(checked.run.output, "") << "varno wrote to standard output";
}

std::string repeated(std::string_view text, std::size_t times)
{
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

// 10,000 levels, if-blocks and loops taking turns, each loop left from its
// innermost if-block, then all closed again.
TEST(NestingStress, TenThousandLevelsOpenAndClose)
{
    constexpr int levels = 10000;
    std::string source;
    for (int level = 0; level < levels; ++level)
        source += level % 2 == 0 ? "\t.WHILE\t<cmp cx,bx>,NE\n" : "\t.IF\t<cmp ax,bx>,E\n\t.BREAK ,C\n";
    for (int level = levels - 1; level >= 0; --level)
        source += level % 2 == 0 ? "\t.WEND\n" : "\t.ENDIF\n";

    scratch_directory directory;
    checked_run checked = run_and_check(directory, source);
    expect_clean(checked);
    // Two generated labels per level, each defined once.
    EXPECT_EQ(checked.verdict.defined_labels.size(), 2u * levels);
    EXPECT_TRUE(checked.verdict.defined_labels.contains("b9999"));
    EXPECT_TRUE(checked.verdict.defined_labels.contains("e10000"));
}

// Each chain takes two numbers, so 55,000 chains take 110,000.
TEST(LabelStress, MoreThanOneHundredThousandNumbersStayUnique)
{
    constexpr std::size_t chains = 55000;
    scratch_directory directory;
    checked_run checked = run_and_check(directory, repeated(".IF ,Z\n\tinc ax\n.ELSE\n\tdec ax\n.ENDIF\n", chains));
    expect_clean(checked);
    const auto& labels = checked.verdict.defined_labels;
    EXPECT_EQ(labels.size(), 3 * chains);
    for (const char* label : {"f100001", "e100001", "f100002", "f110000"})
        EXPECT_TRUE(labels.contains(label)) << label;
    EXPECT_FALSE(labels.contains("f110001"));
}

// One 50 MB line of plain text, no line feed: read in pieces of 254 and
// written back exactly as it came.
TEST(LongLineStress, FiftyMegabytesWithoutLineFeedComeOutUnchanged)
{
    std::string source(50u << 20, 'x');
    scratch_directory directory;
    checked_run checked = run_and_check(directory, source);
    expect_clean(checked);
    EXPECT_TRUE(checked.output == source);
    EXPECT_EQ(checked.verdict.lines, (source.size() + 253) / 254);
}

// A million lines show their progress to the end, and memory stays flat:
// the peak of the big run stays within a few megabytes of a ten-line run,
// far below the source's own size.
TEST(ManyLinesStress, AMillionLinesShowProgressInFlatMemory)
{
    const std::string line = "\tmov\tax,bx ; one of a million short lines\n";
    const std::string loop = "\t.WHILE\t<or cx,cx>,NZ\n\tloop\tx\n\t.WEND\n";
    scratch_directory small_directory;
    checked_run small = run_and_check(small_directory, repeated(line, 7) + loop);
    expect_clean(small);

    std::string source = repeated(repeated(line, 97) + loop, 10000);
    ASSERT_EQ(source.size() / 10000, line.size() * 97 + loop.size());
    scratch_directory big_directory;
    checked_run big = run_and_check(big_directory, source);
    expect_clean(big);
    EXPECT_EQ(big.verdict.lines, 1000000u);
    EXPECT_TRUE(big.run.errors.starts_with("\r20\r40"));
    EXPECT_NE(big.run.errors.find("\r1000000\r"), std::string::npos);

    // Measured in runs of their own, through the launcher that sees only
    // varno's pages.
    long small_kb = peak_rss_kb_of_run(small_directory.path(), "NAME");
    long big_kb = peak_rss_kb_of_run(big_directory.path(), "NAME");
    long source_kb = static_cast<long>(source.size() / 1024);
    ASSERT_GT(small_kb, 0);
    EXPECT_LT(big_kb - small_kb, 8 * 1024) << "peak " << big_kb << " kB against " << small_kb << " kB; source "
                                           << source_kb << " kB";
}

namespace {

struct random_source {
    const char* name;
    std::string (*make)(std::mt19937& random, std::size_t size);
    bool read_to_the_end; // no Control-Z can end the input early
};

std::string random_bytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// A Control-Z at the start of a read ends the input, which in random bytes
// comes within a few hundred lines; without it the whole source is read.
std::string random_bytes_but_control_z(std::mt19937& random, std::size_t size)
{
    std::string bytes = random_bytes(random, size);
    for (char& byte : bytes)
        if (byte == '\x1a')
            byte = 'z';
    return bytes;
}

// Random picks from the words and bytes the pipeline reacts to, so that
// directives, labels, diagnostics and nesting all come up.
std::string random_tokens(std::mt19937& random, std::size_t size)
{
    static const std::string tokens[] = {
        ".IF ", ".ELSEIF ", ".ELSE ", ".ENDIF ", ".WHILE ", ".REPEAT ", ".LOOP ", ".BREAK ", ".CNTNU ",
        ".UNTIL ", ".WEND ", ".LEND ", "<cmp ax,'>'>", ",NZ", ",PE", ",N", "lbl:", "x", ";", "\t", " ",
        "\n", "\n", "\n", "\r", "x\x1ay", std::string(1, '\0'), "\xff", "'", "\"", ",",
    };
    std::string bytes;
    while (bytes.size() < size)
        bytes += tokens[random() % std::size(tokens)];
    return bytes;
}

class RandomSourceStress : public testing::TestWithParam<random_source> {};

} // namespace

// Whatever the bytes, the run completes, its status is its diagnostic count
// capped at 255 and the checker finds every line where it belongs.
TEST_P(RandomSourceStress, CompletesWithEveryLineAccountedFor)
{
    std::mt19937 random(20261222);
    std::string source = GetParam().make(random, 4u << 20);
    scratch_directory directory;
    checked_run checked = run_and_check(directory, source);
    EXPECT_EQ(checked.verdict.violation, "");
    EXPECT_EQ(checked.run.status, std::min<int>(static_cast<int>(checked.verdict.diagnostics), 255));
    EXPECT_EQ(checked.run.output, "");
    if (GetParam().read_to_the_end) {
        EXPECT_GE(checked.verdict.lines, source.size() / 254);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, RandomSourceStress,
                         testing::Values(random_source {"bytes", random_bytes, false},
                                         random_source {"bytes_but_control_z", random_bytes_but_control_z, true},
                                         random_source {"tokens", random_tokens, true}),
                         [](const auto& info) { return std::string(info.param.name); });
