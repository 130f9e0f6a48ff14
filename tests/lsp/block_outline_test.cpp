// The blocks, parts and labels that the editor's navigation, outline and
// hover read, as varno's own run over a document forms them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/block_outline.h"

namespace {

// The keywords of each block's parts, as "opener part ... closer".
std::vector<std::string> blocks_of(const block_outline& outline)
{
    // Blocks come out in the order they open, not the order they close: a .WHILE is listed before
    // the .IF inside it, though the .IF is closed first.
    std::vector<std::string> shown;
    for (const outline_block& block : outline.blocks) {
        std::string parts;
        // The parts are indexes into outline.directives, and the opener and closer are among them.
        // The first keyword gets no blank before it, so a chain of three shows as ".IF .ELSE
        // .ENDIF".
        for (std::size_t part : block.parts)
            parts += (parts.empty() ? "" : " ") + outline.directives[part].keyword;
        // The closer already shows as the last part, so only a missing one needs a mark.
        shown.push_back(parts + (block.closer ? "" : " (open)"));
    }
    return shown;
}

struct outline_case {
    const char* what;
    std::string source;
    std::vector<std::string> blocks;
};

TEST(BlockOutline, PartsBelongToTheBlocksVarnoForms)
{
    const std::vector<outline_case> cases = {
        {"a chain", "\t.IF <cmp ax,1>,E\n\t.ELSEIF <cmp ax,2>,E\n\t.ELSE\n\t.ENDIF\n", {".IF .ELSEIF .ELSE .ENDIF"}},
        {".BREAK and .CNTNU belong to the loop past an .IF inside it",
         "\t.WHILE <cmp cx,0>,NE\n\t.IF <cmp ax,1>,E\n\t.BREAK\n\t.CNTNU\n\t.ENDIF\n\t.WEND\n",
         {".WHILE .BREAK .CNTNU .WEND", ".IF .ENDIF"}},
        {"a closer that does not fit belongs to none, and the block stays open",
         "\t.REPEAT\n\t.ENDIF\n\t.ELSE\n", {".REPEAT (open)"}},
        {"a part before any block belongs to none", "\t.BREAK\n\t.ELSE\n\t.ENDIF\n", {}},
        {"a loop closed by any closer", "\t.LOOP\n\t.UNTIL <dec cx>,Z\n\t.REPEAT\n\t.LEND\n",
         {".LOOP .UNTIL", ".REPEAT .LEND"}},
        {"a miscased keyword is no part", "\t.IF <cmp ax,1>,E\n\t.else\n\t.ENDIF\n", {".IF .ENDIF"}},
    };
    for (const outline_case& c : cases)
        EXPECT_EQ(blocks_of(outline_of(c.source)), c.blocks) << c.what;
}

TEST(BlockOutline, KeywordsLabelsAndNestingStandWhereTheTextHasThem)
{
    const std::string source = "top:\t.WHILE <cmp cx,0>,NE\r\n  .IF <cmp ax,1>,E\ninner:\tnop\n  .ENDIF\n\t.WEND\n";
    block_outline outline = outline_of(source);
    // The checks below index into the list, so a wrong count has to end the test here. The four
    // are .WHILE, .IF, .ENDIF and .WEND; the label lines add none.
    ASSERT_EQ(outline.directives.size(), 4u);
    const outline_directive& loop = outline.directives[0];
    EXPECT_EQ(source.substr(loop.keyword_start, loop.keyword_end - loop.keyword_start), ".WHILE");
    // The carriage return the reader drops still counts in the offsets.
    const outline_directive& branch = outline.directives[1];
    EXPECT_EQ(branch.keyword_start, source.find(".IF"));
    // A directive starts where its line does, blanks included. The first line takes 27 bytes with
    // its CR LF, so the .IF line starts at 27 and its keyword at 29; without the carriage return
    // both would be one less.
    EXPECT_EQ(branch.start, source.find("  .IF"));
    ASSERT_EQ(outline.blocks.size(), 2u);
    // A parent is an index into outline.blocks, with -1 for a block that stands in no other.
    EXPECT_EQ(outline.blocks[0].parent, -1);
    EXPECT_EQ(outline.blocks[1].parent, 0);
    ASSERT_EQ(outline.labels.size(), 2u);
    EXPECT_EQ(outline.labels[0].name, "top");
    // This label shares its line with the .WHILE but stands before it, so it is outside the loop.
    // The label inner below gets the innermost block around it, the .IF, and not the loop.
    EXPECT_EQ(outline.labels[0].block, -1);
    EXPECT_EQ(outline.labels[1].name, "inner");
    EXPECT_EQ(outline.labels[1].block, 1);
    EXPECT_EQ(source.substr(outline.labels[1].start, outline.labels[1].end - outline.labels[1].start), "inner");
}

TEST(BlockOutline, EachDirectiveKeepsWhatVarnoWritesForIt)
{
    const std::string source = "\t.IF <cmp ax,1>,E\n\t.ENDIF\n\t.IF <cmp bx,2>,NE\n\t.ENDIF ; end";
    block_outline outline = outline_of(source);
    ASSERT_EQ(outline.directives.size(), 4u);
    // The echo of the line comes first, behind a semicolon, then the compare, then a jump on the
    // opposite condition: NE in the source gives je past the block. The label's number counts on
    // from the first .IF, so it is _f2 here and the .ENDIF below has to write the same one.
    EXPECT_EQ(outline.directives[2].output, ";\t.IF <cmp bx,2>,NE\r\n\tcmp bx,2\r\n\tje\t_f2\r\n");
    // The last line has no line feed; varno gives its echo one.
    EXPECT_EQ(outline.directives[3].output, ";\t.ENDIF ; end\r\n_f2:\r\n_e2:\r\n");
    // The line's end, and nothing past it, is on the line.
    EXPECT_EQ(outline.directive_at(source.find("\n")), &outline.directives[0]);
    EXPECT_EQ(outline.directive_at(source.find("\n") + 1), &outline.directives[1]);
    // The text has no line feed at its end, so the offset one past the last byte still belongs to
    // the last line.
    EXPECT_EQ(outline.directive_at(source.size()), &outline.directives[3]);
    EXPECT_EQ(outline_of("\tnop\n").directive_at(2), nullptr);
}

} // namespace
