// Positions as clients count them, in UTF-16 units and in UTF-8 bytes, on
// lines with tabs and characters of two, three and four bytes, with every
// line end a client knows, and past the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/documents.h"
#include "lsp/text_lines.h"

namespace {

// A tab, é (2 bytes, 1 unit), € (3 bytes, 1 unit), 😀 (4 bytes, 2 units).
const std::string wide = "\t\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80x\nsecond\r\nthird\rlast";

// A position counts lines and characters from 0; the offset is the byte it has to become.
struct position_case {
    const char* what;
    text_position position;
    position_encoding encoding;
    std::size_t offset;
};

TEST(TextLines, PositionsBecomeOffsetsInEitherEncoding)
{
    const std::vector<position_case> cases = {
        {"the first byte", {0, 0}, position_encoding::utf16, 0},
        {"after the tab", {0, 1}, position_encoding::utf16, 1},
        {"after é in UTF-16", {0, 2}, position_encoding::utf16, 3},
        {"after é in UTF-8", {0, 3}, position_encoding::utf8, 3},
        {"after € in UTF-16", {0, 3}, position_encoding::utf16, 6},
        {"after € in UTF-8", {0, 6}, position_encoding::utf8, 6},
        {"after the two units of 😀", {0, 5}, position_encoding::utf16, 10},
        {"between the two units of 😀: its start", {0, 4}, position_encoding::utf16, 6},
        {"inside the bytes of € in UTF-8: its start", {0, 4}, position_encoding::utf8, 3},
        {"after 😀 in UTF-8", {0, 10}, position_encoding::utf8, 10},
        {"past the end of the line: its end, before the line feed", {0, 99}, position_encoding::utf16, 11},
        {"a line after CR LF", {2, 0}, position_encoding::utf16, 20},
        {"the end of a line ended by CR LF", {1, 50}, position_encoding::utf16, 18},
        {"a line after a lone CR", {3, 2}, position_encoding::utf8, 28},
        {"the last line's end", {3, 4}, position_encoding::utf16, 30},
        {"a line past the last: the end", {4, 0}, position_encoding::utf16, 30},
        {"a line far past the last", {1LL << 62, 1LL << 62}, position_encoding::utf8, 30},
    };
    text_lines lines(wide);
    // Three line ends make four lines: the line feed, the CR LF, which counts once, and the lone
    // carriage return.
    EXPECT_EQ(lines.line_count(), 4);
    for (const position_case& c : cases)
        EXPECT_EQ(lines.offset_of(c.position, c.encoding), c.offset) << c.what;
}

TEST(TextLines, OffsetsBecomePositionsAndBack)
{
    text_lines lines(wide);
    for (position_encoding encoding : {position_encoding::utf16, position_encoding::utf8})
        for (std::size_t offset : {0, 1, 3, 6, 10, 11, 12, 18, 20, 26, 30}) {
            text_position position = lines.position_of(offset, encoding);
            EXPECT_EQ(lines.offset_of(position, encoding), offset) << offset;
        }
    // The same byte is character 5 in UTF-16, 1 + 1 + 1 + 2 units, and character 10 in UTF-8,
    // where each byte counts.
    EXPECT_EQ(lines.position_of(10, position_encoding::utf16).character, 5);
    EXPECT_EQ(lines.position_of(10, position_encoding::utf8).character, 10);
    // The line feed of line 0 counts as its end.
    EXPECT_EQ(lines.position_of(11, position_encoding::utf16).line, 0);
    EXPECT_EQ(lines.position_of(12, position_encoding::utf16).line, 1);
    EXPECT_EQ(lines.position_of(999, position_encoding::utf16).line, 3);
}

TEST(TextLines, PhysicalLinesEndAtLineFeedsAlone)
{
    // varno's second physical line holds "third\rlast"; the client's lines 2 and 3.
    text_lines lines(wide);
    // Physical lines and columns count from 1, where the client's positions count from 0.
    EXPECT_EQ(lines.physical_offset(1, 1), 0u);
    EXPECT_EQ(lines.physical_offset(2, 1), 12u);
    EXPECT_EQ(lines.physical_offset(3, 7), 26u);
    // Lines past the last, and columns past a line's end as below, stop at the end of the text.
    EXPECT_EQ(lines.physical_offset(4, 1), 30u);
    EXPECT_EQ(lines.physical_offset(9, 1), 30u);
    EXPECT_EQ(lines.physical_offset(3, 999), 30u);
}

TEST(TextLines, InvalidBytesCountOneUnitEach)
{
    // None of the bytes but the x forms a character: \xc3 lacks its second byte and \xe2\x82 its
    // third. Each counts by itself, so the five bytes make five units and unit 2 is the x at byte
    // 2.
    text_lines lines("\xff\xc3x\xe2\x82");
    EXPECT_EQ(lines.offset_of({0, 2}, position_encoding::utf16), 2u);
    EXPECT_EQ(units_in("\xff\xc3x\xe2\x82", position_encoding::utf16), 5);
}

struct change_case {
    const char* what;
    std::string before;
    text_change change;
    std::string after;
};

TEST(Documents, ChangesLandWhereTheirRangesSay)
{
    // Takes line and character of the start, then of the end. A change without a range,
    // std::nullopt, replaces the whole text instead.
    auto range = [](std::int64_t l1, std::int64_t c1, std::int64_t l2, std::int64_t c2) {
        return std::optional<text_range>(text_range {{l1, c1}, {l2, c2}});
    };
    // In the deletion, {0, 1} is byte 1 and {2, 1} is byte 7 of "ab\ncd\nef", which leaves a and
    // f. Behind the four-byte character, units 2 to 3 are byte 4, the z. The reversed range covers
    // bytes 1 to 3 once its ends are swapped, so bc gives way to the dash.
    const std::vector<change_case> cases = {
        {"the whole text", "old", {std::nullopt, "new"}, "new"},
        {"an insertion", "ab\ncd", {range(1, 1, 1, 1), "X"}, "ab\ncXd"},
        {"a deletion across lines", "ab\ncd\nef", {range(0, 1, 2, 1), ""}, "af"},
        {"after a four-byte character", "\xf0\x9f\x98\x80z", {range(0, 2, 0, 3), "y"}, "\xf0\x9f\x98\x80y"},
        {"a range past the end appends", "ab", {range(7, 0, 9, 9), "!"}, "ab!"},
        {"a reversed range is taken in order", "abcd", {range(0, 3, 0, 1), "-"}, "a-d"},
    };
    for (const change_case& c : cases) {
        // apply_change edits the text in place, so it works on a copy of the constant case.
        std::string text = c.before;
        apply_change(text, c.change, position_encoding::utf16);
        EXPECT_EQ(text, c.after) << c.what;
    }
}

} // namespace
