// The fixes: for each finding that has one sound fix, the line it writes,
// that the checker then finds nothing of the kind, and that varno writes
// for the fixed line what the line was meant to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/lint.h"
#include "support/pipeline.h"

namespace {

struct fix_case {
    std::string name;
    std::string source;  // a whole small program, with the slip
    finding_kind kind;   // of the finding fixed
    std::string fixed;   // the program after the fix
    std::string meant;   // lines varno writes for the fixed program, in a row (CR LF ends)
};

const fix_case fix_cases[] = {
    {"keyword in lower case", "\t.IF ,Z\n\tnop\n\t.else\n\tnop\n\t.ENDIF\n", finding_kind::near_miss_directive,
     "\t.IF ,Z\n\tnop\n\t.ELSE\n\tnop\n\t.ENDIF\n", ";\t.ELSE\r\n\tjmp\t_e1\r\n_f1:\r\n"},
    {"keyword in mixed case", "\t.WHILE ,NZ\n\tnop\n\t.Wend\n", finding_kind::near_miss_directive,
     "\t.WHILE ,NZ\n\tnop\n\t.WEND\n", ";\t.WEND\r\n\tjmp\t_b1\r\n_f1:\r\n"},
    {"keyword glued to a comment", "\t.IF ,Z\n\t.ELSE;otherwise\n\t.ENDIF\n", finding_kind::near_miss_directive,
     "\t.IF ,Z\n\t.ELSE ;otherwise\n\t.ENDIF\n", ";\t.ELSE ;otherwise\r\n\tjmp\t_e1\r\n_f1:\r\n"},
    {"keyword glued to its condition, in lower case", ".if<cmp ax,1>,E\n.ENDIF\n", finding_kind::near_miss_directive,
     ".IF <cmp ax,1>,E\n.ENDIF\n", "\r\ncmp ax,1\r\njne\t_f1\r\n"},
    {"keyword on a last line without a line end", "\t.IF ,Z\n\tnop\n\t.ENDIF", finding_kind::keyword_at_end,
     "\t.IF ,Z\n\tnop\n\t.ENDIF\n", ";\t.ENDIF\r\n_f1:\r\n"},
    {"keyword on a last line, CR LF file", "\t.IF ,Z\r\n\tnop\r\n\t.ENDIF", finding_kind::keyword_at_end,
     "\t.IF ,Z\r\n\tnop\r\n\t.ENDIF\r\n", ";\t.ENDIF\r\n_f1:\r\n"},
};

std::vector<finding> of_kind(const std::vector<finding>& findings, finding_kind kind)
{
    std::vector<finding> chosen;
    for (const finding& found : findings)
        if (found.kind == kind)
            chosen.push_back(found);
    return chosen;
}

TEST(Fixes, WriteWhatWasMeant)
{
    for (const fix_case& each : fix_cases) {
        SCOPED_TRACE(each.name);
        std::vector<finding> findings = of_kind(lint_document(each.source), each.kind);
        ASSERT_EQ(findings.size(), 1u);
        ASSERT_NE(sole_fix(findings[0]), nullptr);
        std::string fixed = fixed_text(each.source, findings);
        EXPECT_EQ(fixed, each.fixed);
        EXPECT_TRUE(of_kind(lint_document(fixed), each.kind).empty());
        pipeline_result run = run_pipeline(fixed);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find(each.meant), std::string::npos) << run.output;
    }
}

TEST(Findings, RangeCoversTheOffendingWord)
{
    // "\t.Endif" behind a label and a tab: the word is bytes 7 to 12 of line 2.
    std::vector<finding> findings = lint_document("\t.IF ,Z\nlbl:\t.Endif\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].range.start.line, 2);
    EXPECT_EQ(findings[0].range.start.byte_column, 6);
    EXPECT_EQ(findings[0].range.end.byte_column, 12);
    EXPECT_EQ(findings[0].range.end.line, 2);
    ASSERT_EQ(findings[0].fixes.size(), 1u);
    const text_edit& edit = findings[0].fixes[0].edits.at(0);
    EXPECT_EQ(edit.offset, 13u);
    EXPECT_EQ(edit.length, 6u);
    EXPECT_EQ(edit.replacement, ".ENDIF");
}

TEST(Findings, ColumnsInCharactersAndUtf16Units)
{
    // Before the no-break space: "x ", an e with acute accent (2 bytes, one
    // unit) and a G clef (4 bytes, two units).
    std::vector<finding> findings = lint_document("x \xC3\xA9\xF0\x9D\x84\x9E\xC2\xA0y\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, finding_kind::hidden_byte);
    EXPECT_EQ(findings[0].range.start.byte_column, 9);
    EXPECT_EQ(findings[0].range.start.character_column, 5);
    EXPECT_EQ(findings[0].range.start.utf16_column, 6);
}

TEST(Findings, MismatchNamesTheOpenBlock)
{
    std::vector<finding> findings = lint_document("\t.WHILE ,NZ\n\tnop\n\t.ENDIF\n");
    ASSERT_FALSE(findings.empty());
    const finding& mismatch = findings.back();
    ASSERT_TRUE(mismatch.related.has_value());
    EXPECT_EQ(mismatch.range.start.line, 3);
    EXPECT_EQ(mismatch.related->range.start.line, 1);
    EXPECT_EQ(mismatch.related->range.start.byte_column, 2);
    EXPECT_EQ(mismatch.related->range.end.byte_column, 8);
}

TEST(Findings, DeadBranchNamesTheElse)
{
    std::vector<finding> findings = lint_document("\t.IF ,Z\n\t.ELSE\n\t.ELSEIF ,C\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    ASSERT_TRUE(findings[0].related.has_value());
    EXPECT_EQ(findings[0].related->range.start.line, 2);
}

TEST(Findings, EveryKindHasItsTexts)
{
    for (finding_kind kind : all_finding_kinds()) {
        EXPECT_FALSE(kind_name(kind).empty());
        EXPECT_FALSE(kind_summary(kind).empty()) << kind_name(kind);
        EXPECT_FALSE(kind_help(kind).empty()) << kind_name(kind);
    }
    EXPECT_EQ(all_finding_kinds().size(), static_cast<std::size_t>(finding_kind::expression_condition) + 1);
}

} // namespace
