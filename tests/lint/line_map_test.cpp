// The map from NAME.ASM's lines to NAME.A's, and the rewriting of
// assembler messages with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/lint.h"
#include "lint/map_messages.h"
#include "lint/mixed_source.h"
#include "support/pipeline.h"

namespace {

std::vector<std::int64_t> mapped_lines(std::string_view source)
{
    line_map map = map_lines(source);
    std::vector<std::int64_t> lines;
    for (std::int64_t output_line = 1; map.source_line(output_line); ++output_line)
        lines.push_back(*map.source_line(output_line));
    return lines;
}

std::size_t output_line_count(const std::string& source)
{
    std::string output = run_pipeline(source).output;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < output.size(); ++at)
        if (at == 0 || output[at - 1] == '\n')
            ++lines;
    return lines;
}

TEST(LineMap, EveryOutputLineGoesBackToTheLineThatWroteIt)
{
    struct map_case {
        std::string source;
        std::vector<std::int64_t> lines;
    };
    const map_case cases[] = {
        // a directive writes several lines, a label line two
        {"\tnop\n\t.IF <cmp ax,1>,E\n\tinc dx\n\t.ENDIF\n", {1, 2, 2, 2, 3, 4, 4, 4}},
        {"lbl:\tnop\n\tret\n", {1, 1, 2}},
        // a label without a colon shares its output line
        {"x\tdb 0\n", {1}},
        // a line that ends the input writes none
        {"\tnop\n\x1a\tignored\n", {1}},
        // a long line in pieces is one output line, from one physical line
        {std::string(300, 'a') + "\n\tnop\n", {1, 2}},
        // a Control-Z inside a line: both halves come from it
        {"\tmov ax,1\x1a\tmov bx,2\n\tnop\n", {1, 2}},
        // a directive cut after 254 characters: its rest is a line of its own
        {"\t.IF ,Z ;" + std::string(260, 'c') + "\n\t.ENDIF\n", {1, 1, 1, 2, 2, 2}},
        // varno's line count runs ahead after a 253-character line with CR LF
        {std::string(253, 'x') + "\r\n\t.ENDIF\n\tnop\n", {1, 2, 3}},
        {"", {}},
    };
    for (const map_case& c : cases) {
        std::vector<std::int64_t> lines = mapped_lines(c.source);
        EXPECT_EQ(lines, c.lines) << c.source;
        EXPECT_EQ(lines.size(), output_line_count(c.source)) << c.source;
    }
}

TEST(LineMap, MapsEveryOutputLineInOrder)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::string bytes = mixed_source(seed);
        std::vector<std::int64_t> lines = mapped_lines(bytes);
        EXPECT_EQ(lines.size(), output_line_count(bytes)) << seed;
        std::int64_t last_line = physical_lines(bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_GE(lines[i], i == 0 ? 1 : lines[i - 1]) << seed;
            EXPECT_LE(lines[i], last_line) << seed;
        }
    }
}

TEST(LineMap, OutOfRangeLinesHaveNoSource)
{
    line_map map = map_lines("\tnop\n");
    EXPECT_EQ(map.source_line(1), 1);
    EXPECT_FALSE(map.source_line(0));
    EXPECT_FALSE(map.source_line(2));
}

TEST(MapMessages, RewritesEachAssemblersReferences)
{
    // Output lines 1 to 4 come from source lines 1, 2, 2, 2; 5 from 3.
    line_map map = map_lines("\tnop\n\t.IF <cmp ax,1>,nz\n\t.ENDIF\n");
    struct message_case {
        std::string in, out;
    };
    const message_case cases[] = {
        {"P.ASM:4: error: parser: instruction expected\n", "P.A:2: error: parser: instruction expected\n"},
        {"P.ASM:4: error: instruction expected after label\n", "P.A:2: error: instruction expected after label\n"},
        {"P.ASM [4]:\n", "P.A [2]:\n"},
        {"dir/P.ASM:5: warning: x\r\n", "dir/P.A:3: warning: x\r\n"},
        {"P.ASM:1: info: see P.ASM:5: here\n", "P.A:1: info: see P.A:3: here\n"},
        // not a reference, or a line the map does not hold: unchanged
        {"flat assembler  version 1.73\n", "flat assembler  version 1.73\n"},
        {"error: illegal instruction.\n", "error: illegal instruction.\n"},
        {"XP.ASM:4: error\n", "XP.ASM:4: error\n"},
        {"P.ASM:99: error\n", "P.ASM:99: error\n"},
        {"P.ASM:: error\n", "P.ASM:: error\n"},
        {"P.ASM [4\n", "P.ASM [4\n"},
        {"P.ASM", "P.ASM"},
    };
    for (const message_case& c : cases)
        EXPECT_EQ(map_message_line(c.in, "P.ASM", "P.A", map), c.out) << c.in;
}

} // namespace
