// The reader of NAME.ASM's lines for local names tells the same, in the
// same order, whether a line comes whole or in pieces cut anywhere, as a
// long line of the source reaches it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lint/label_line_reader.h"

namespace {

// Every event as a line of text, "local .a", "plain main", "use .b".
class recorder final : public label_line_reader::listener {
public:
    std::vector<std::string> events;
    void defines_local(std::string_view name) override { events.push_back("local " + std::string(name)); }
    void defines_plain(std::string_view label) override { events.push_back("plain " + std::string(label)); }
    void uses_local(std::string_view name) override { events.push_back("use " + std::string(name)); }
};

std::vector<std::string> read_whole(std::string_view line)
{
    recorder heard;
    label_line_reader reader(heard);
    reader.take_last(line);
    return heard.events;
}

// Pieces of `size` bytes, the last one ending the line.
std::vector<std::string> read_in_pieces(std::string_view line, std::size_t size)
{
    recorder heard;
    label_line_reader reader(heard);
    for (; line.size() > size; line.remove_prefix(size))
        reader.take(line.substr(0, size));
    reader.take(line);
    reader.end_line();
    return heard.events;
}

TEST(LabelLineReader, SaysWhatALineDefinesAndUses)
{
    struct line_case {
        std::string line;
        std::vector<std::string> events;
    };
    const line_case cases[] = {
        {"main:\tjmp .a", {"plain main", "use .a"}},
        {".a:\tjmp .b ; .c", {"local .a", "use .b"}},
        {"\t.a db 1", {"local .a"}},
        {"count dw .a", {"plain count", "use .a"}},
        {"count\tTIMES 3 db .x", {"plain count", "use .x"}},
        {"\tcount dw .a", {"use .a"}},
        {"count dwx .a", {"use .a"}},
        {"1abc: jmp .a", {"use .a"}},
        {"\tmov ax,[bx].a", {}},
        {"\tmov ax,(x).a", {}},
        {"\tdb '.a', \".b\", .c", {"use .c"}},
        {"\tdb 'open .a", {}},
        {"\tjmp .a.b ..c .1 .?d", {"use .a.b", "use .?d"}},
        {"x .a", {"use .a"}},
        {"_f1:\r", {"plain _f1"}},
        {"; .a comment", {}},
        {"\t\t; .a comment", {}},
        {"name", {}},
        {"\t.", {}},
    };
    for (const line_case& c : cases) {
        EXPECT_EQ(read_whole(c.line), c.events) << c.line;
        for (std::size_t size = 1; size <= c.line.size(); ++size)
            EXPECT_EQ(read_in_pieces(c.line, size), c.events) << c.line << " in pieces of " << size;
    }
}

// A line of any length: names far from its start are found, and a name
// cut by a piece's end is whole.
TEST(LabelLineReader, LongLineInPiecesOfTheReader)
{
    std::string line = "start:\tdb " + std::string(100000, '1') + ",.far" + std::string(300, 'x') + " ; .not";
    EXPECT_EQ(read_in_pieces(line, 254), (std::vector<std::string> {"plain start", "use .far" + std::string(300, 'x')}));
}

} // namespace
