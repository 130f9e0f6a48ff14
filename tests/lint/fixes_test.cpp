// The fixes: for each finding that has one sound fix, the line it writes,
// that the checker then finds nothing of the kind, and that varno writes
// for the fixed line what the line was meant to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/fix_passes.h"
#include "lint/lint.h"
#include "lint/unified_diff.h"
#include "support/pipeline.h"

namespace {

// A row of the table that WriteWhatWasMeant walks. The source must hold exactly one finding of the
// row's kind, and that finding must carry a sole fix. Findings of other kinds may stand beside it,
// since the test filters them out before it fixes anything.
struct fix_case {
    std::string name;
    std::string source;  // a whole small program, with the slip
    finding_kind kind;   // of the finding fixed
    // Compared with the whole text, so a row also checks that indentation, comments and the file's
    // own line ends come through the fix unchanged.
    std::string fixed;   // the program after the fix
    // Searched for as a substring of varno's output. A row that starts with CR LF also pins the
    // start of a line: the unindented .IF <cmp ax,1>,E has to give cmp and jne without a leading
    // tab.
    std::string meant;   // lines varno writes for the fixed program, in a row (CR LF ends)
};

// The expected jumps follow the directive. .IF and .WHILE jump past their block when the condition
// fails, so <cmp ax,bx>,E gives jne _f1. .UNTIL jumps back when it fails, so <cmp cx,5>,E gives
// jne _b1. .BREAK leaves when its condition holds, so C gives jc _f1, not inverted. A new row
// needs the code turned round accordingly.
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
    {"blank before the code", "\t.IF <cmp ax,1>, E\n\tinc dx\n\t.ENDIF\n", finding_kind::lost_code,
     "\t.IF <cmp ax,1>,E\n\tinc dx\n\t.ENDIF\n", "\tcmp ax,1\r\n\tjne\t_f1\r\n"},
    {"tab before a closer's code", "\t.REPEAT\n\tinc cx\n\t.UNTIL <cmp cx,5>,\tE\n", finding_kind::lost_code,
     "\t.REPEAT\n\tinc cx\n\t.UNTIL <cmp cx,5>,E\n", "\tcmp cx,5\r\n\tjne\t_b1\r\n"},
    {"blanks before .BREAK's code", "\t.LOOP\n\t.BREAK ,  C\n\t.LEND\n", finding_kind::lost_code,
     "\t.LOOP\n\t.BREAK ,C\n\t.LEND\n", ";\t.BREAK ,C\r\n\tjc\t_f1\r\n"},
    {"bare condition with a comma", "\t.WHILE cmp al,'a',NZ\n\t.WEND\n", finding_kind::lost_code,
     "\t.WHILE <cmp al,'a'>,NZ\n\t.WEND\n", "\tcmp al,\'a\'\r\n\tjz\t_f1\r\n"},
    {"lower-case code", "\t.IF <cmp ax,1>,nz\n\t.ENDIF\n", finding_kind::invalid_jump,
     "\t.IF <cmp ax,1>,NZ\n\t.ENDIF\n", "\tcmp ax,1\r\n\tjz\t_f1\r\n"},
    {"code right after '>'", "\t.IF <cmp ax,bx>E\n\t.ENDIF\n", finding_kind::missing_comma,
     "\t.IF <cmp ax,bx>,E\n\t.ENDIF\n", "\tcmp ax,bx\r\n\tjne\t_f1\r\n"},
    {"code after '>' and a blank, lower case", "\t.IF <cmp ax,bx> e ; equal\n\t.ENDIF\n", finding_kind::missing_comma,
     "\t.IF <cmp ax,bx>,E ; equal\n\t.ENDIF\n", "\tcmp ax,bx\r\n\tjne\t_f1\r\n"},
    {"code as the last word of a bare condition", "\t.WHILE dec cx NZ\n\t.WEND\n", finding_kind::missing_comma,
     "\t.WHILE dec cx,NZ\n\t.WEND\n", "\tdec cx\r\n\tjz\t_f1\r\n"},
    {"another assembler's .ELSIF", "\t.IF ,Z\n\t.ELSIF ,C\n\t.ENDIF\n", finding_kind::unknown_directive,
     "\t.IF ,Z\n\t.ELSEIF ,C\n\t.ENDIF\n", "\tjmp\t_e1\r\n_f1:\r\n\tjnc\t_f2\r\n"},
    {"another assembler's .endw", "\t.WHILE ,NZ\n\t.endw\n", finding_kind::unknown_directive,
     "\t.WHILE ,NZ\n\t.WEND\n", ";\t.WEND\r\n\tjmp\t_b1\r\n_f1:\r\n"},
    {"a slip in .BREAK", "\t.LOOP\n\t.BRAEK ,C\n\t.LEND\n", finding_kind::unknown_directive,
     "\t.LOOP\n\t.BREAK ,C\n\t.LEND\n", ";\t.BREAK ,C\r\n\tjc\t_f1\r\n"},
    {".UNTILCXZ", "\t.REPEAT\n\tlodsb\n\t.UNTILCXZ ; all\n", finding_kind::unknown_directive,
     "\t.REPEAT\n\tlodsb\n\t.UNTIL <dec cx>,Z ; all\n", "\tlodsb\r\n;\t.UNTIL <dec cx>,Z ; all\r\n\tdec cx\r\n\tjnz\t_b1\r\n"},
    {".ELSE IF and a condition", "\t.IF ,Z\n\t.ELSE IF <cmp ax,2>,E\n\t.ENDIF\n", finding_kind::ignored_operands,
     "\t.IF ,Z\n\t.ELSEIF <cmp ax,2>,E\n\t.ENDIF\n", "\tjmp\t_e1\r\n_f1:\r\n\tcmp ax,2\r\n\tjne\t_f2\r\n"},
    {".ELSE and a condition", "\t.IF ,Z\n\t.ELSE <cmp ax,2>,E\n\t.ENDIF\n", finding_kind::ignored_operands,
     "\t.IF ,Z\n\t.ELSEIF <cmp ax,2>,E\n\t.ENDIF\n", "\tjmp\t_e1\r\n_f1:\r\n\tcmp ax,2\r\n\tjne\t_f2\r\n"},
    {".ELSE and a code", "\t.IF ,Z\n\t.ELSE ,C\n\t.ENDIF\n", finding_kind::ignored_operands,
     "\t.IF ,Z\n\t.ELSEIF ,C\n\t.ENDIF\n", "\tjmp\t_e1\r\n_f1:\r\n\tjnc\t_f2\r\n"},
    {"a word after .ENDIF", "\t.IF ,Z\n\t.ENDIF done ; here\n", finding_kind::ignored_operands,
     "\t.IF ,Z\n\t.ENDIF ; done ; here\n", ";\t.ENDIF ; done ; here\r\n_f1:\r\n_e1:\r\n"},
    {"a colon before EQU", "SIZE: equ 5\n", finding_kind::split_equ, "SIZE equ 5\n", "SIZE equ 5\r\n"},
    {"a colon right before EQU", "SIZE:EQU 5\n", finding_kind::split_equ, "SIZE EQU 5\n", "SIZE EQU 5\r\n"},
    {"a no-break space after a keyword", "\t.IF\xC2\xA0,Z\n\t.ENDIF\n", finding_kind::hidden_byte,
     "\t.IF ,Z\n\t.ENDIF\n", ";\t.IF ,Z\r\n\tjnz\t_f1\r\n"},
    {"a byte order mark before a keyword", "\xEF\xBB\xBF\t.IF ,Z\n\t.ENDIF\n", finding_kind::hidden_byte,
     "\t.IF ,Z\n\t.ENDIF\n", ";\t.IF ,Z\r\n\tjnz\t_f1\r\n"},
    {"a dot label before a keyword", ".again:\t.WHILE <or cx,cx>,NZ\n\tdec cx\n\t.WEND\n",
     finding_kind::label_hides_directive, ".again:\n\t.WHILE <or cx,cx>,NZ\n\tdec cx\n\t.WEND\n", ".again:\r\n;\t.WHILE <or cx,cx>,NZ\r\n_b1:\r\n"},
    {"an indented label before a keyword, CR LF", "  top: .LOOP\r\n\t.LEND\r\n", finding_kind::label_hides_directive,
     "  top:\r\n .LOOP\r\n\t.LEND\r\n", "  top:\r\n; .LOOP\r\n_b1:\r\n"},
    {"keyword before a Control-Z", "\t.LOOP\n\t.LEND\x1a\n", finding_kind::keyword_at_end,
     "\t.LOOP\n\t.LEND\n\x1a\n", ";\t.LEND\r\n\tjmp\t_b1\r\n_f1:\r\n"},
    {"an expression after .IF", "\t.IF ax == bx\n\tinc dx\n\t.ENDIF\n", finding_kind::expression_condition,
     "\t.IF <cmp ax,bx>,E\n\tinc dx\n\t.ENDIF\n", "\tcmp ax,bx\r\n\tjne\t_f1\r\n"},
    {"an expression after .WHILE, with a comment", "\t.WHILE cx != 0 ; count\n\tdec cx\n\t.WEND\n",
     finding_kind::expression_condition, "\t.WHILE <cmp cx,0>,NE ; count\n\tdec cx\n\t.WEND\n",
     "\tcmp cx,0\r\n\tje\t_f1\r\n"},
    {".BREAK .IF and an expression", "\t.LOOP\n\tlodsb\n\t.BREAK .IF al == 0\n\t.LEND\n",
     finding_kind::expression_condition, "\t.LOOP\n\tlodsb\n\t.BREAK <cmp al,0>,E\n\t.LEND\n",
     "\tcmp al,0\r\n\tje\t_f1\r\n"},
    {"an expression in parentheses after .UNTIL", "\t.REPEAT\n\tdec ax\n\t.UNTIL (ax==0)\n",
     finding_kind::expression_condition, "\t.REPEAT\n\tdec ax\n\t.UNTIL <cmp ax,0>,E\n", "\tcmp ax,0\r\n\tjne\t_b1\r\n"},
    {"an expression in brackets, with a quote", "\t.IF <al == '>'>\n\t.ENDIF\n", finding_kind::expression_condition,
     "\t.IF <cmp al,'>'>,E\n\t.ENDIF\n", "\tcmp al,'>'\r\n\tjne\t_f1\r\n"},
    {"a flag test", "\t.IF ZERO?\n\t.ENDIF\n", finding_kind::expression_condition, "\t.IF ,Z\n\t.ENDIF\n",
     ";\t.IF ,Z\r\n\tjnz\t_f1\r\n"},
    {"a flag test turned round", "\t.WHILE !CARRY?\n\t.WEND\n", finding_kind::expression_condition,
     "\t.WHILE ,NC\n\t.WEND\n", ";\t.WHILE ,NC\r\n_b1:\r\n\tjc\t_f1\r\n"},
};

// Findings whose right form the line does not tell: no fix, or a choice.
struct open_case {
    std::string name;
    std::string source;
    // A finding of this kind has to turn up. Others may come with it, but none of them may have a
    // sole fix, because the test also demands that fixing with the full list changes nothing.
    finding_kind kind;
};

// Rows fall into two groups: slips whose intended form cannot be told from the line, such as EQ as
// a condition code, and slips with a plain remedy that would disturb how a long line is cut into
// pieces. A row belongs in this table if making no change is the right result, even when a similar
// short line in fix_cases is fixed.
const open_case open_cases[] = {
    {"CXZ with .WHILE", "\t.WHILE <dec cx>,CXZ\n\t.WEND\n", finding_kind::invalid_jump},
    {"letters that name no condition", "\t.IF <cmp ax,1>,EQ\n\t.ENDIF\n", finding_kind::invalid_jump},
    {"bracket never closed", "\t.IF <cmp al,0\n\t.ENDIF\n", finding_kind::unclosed_condition},
    {"a compare without a code", "\t.IF <cmp ax,1>\n\t.ENDIF\n", finding_kind::unused_flags},
    {".ELSE after .ELSE", "\t.IF ,Z\n\t.ELSE\n\t.ELSE\n\t.ENDIF\n", finding_kind::dead_branch},
    {"a block never closed", "\t.IF ,Z\n\tnop\n", finding_kind::block_mismatch},
    {".UNTILCXZ with a condition of its own", "\t.REPEAT\n\t.UNTILCXZ al == 13\n", finding_kind::unknown_directive},
    {"a '>' in a bare condition with commas", "\t.WHILE cmp al,'a'>1,NZ\n\t.WEND\n", finding_kind::lost_code},
    // The second piece of the line, 249 tabs and the keyword, is 254 bytes.
    {"a keyword that ends a piece of a long line",
     "\t.IF ,Z\n;" + std::string(253, 'x') + std::string(249, '\t') + ".ELSE\n\t.ENDIF\n", finding_kind::keyword_at_end},
    // The fix would move where the reader cuts the line.
    {"a slip on a line read in pieces", "\t.IF ,Z\n\t.else ;" + std::string(300, 'x') + "\n\t.ENDIF\n",
     finding_kind::near_miss_directive},
    {"a fix that would make the line too long for one piece",
     "\t.IF ax == bx ;" + std::string(235, 'x') + "\n\t.ENDIF\n", finding_kind::expression_condition},
    {"two tests joined", "\t.IF ax == 1 && bx == 2\n\t.ENDIF\n", finding_kind::expression_condition},
};

// Checks the absence of a sole fix twice: on the finding itself, and through fixed_text, which
// must hand back the source byte for byte.
TEST(Fixes, NoneWhereTheLineDoesNotTellTheRightForm)
{
    for (const open_case& each : open_cases) {
        SCOPED_TRACE(each.name);
        std::vector<finding> findings = lint_document(each.source);
        // Without this flag a row would pass when the checker reports nothing of its kind, since
        // the loop below would then compare nothing.
        bool seen = false;
        for (const finding& found : findings)
            if (found.kind == each.kind) {
                seen = true;
                // The streamed title is evaluated only when the comparison fails, that is when a
                // fix exists, so front() is not called on an empty list of fixes.
                EXPECT_EQ(sole_fix(found), nullptr) << found.fixes.front().title;
            }
        EXPECT_TRUE(seen);
        // Takes the unfiltered findings, unlike WriteWhatWasMeant, so a fix for some other kind in
        // the same source would show up here too.
        EXPECT_EQ(fixed_text(each.source, findings), each.source);
    }
}

// Where the operator leaves the signedness open, both codes are offered,
// each named, and --fix makes neither.
struct choice_case {
    std::string name;
    std::string source;
    // Both are given with their line end and searched for in the fixed text, so nothing may follow
    // the code on the line.
    std::string unsigned_line, signed_line; // the directive's line after each fix
    // Inverted for .IF, .WHILE and .UNTIL, direct for .BREAK: ax < bx becomes B or L and jumps out
    // with jnb or jnl, while .BREAK on cx <= 3 jumps out with jbe or jle.
    std::string unsigned_jump, signed_jump; // what varno writes for each
};

// The four rows take one ordering operator each (<, >=, >, <=) and pair it with a different
// directive. Equality needs no row, because == and != give the same code for signed and unsigned
// operands; those have a sole fix and stand in fix_cases.
const choice_case choice_cases[] = {
    {"less", "\t.IF ax < bx\n\t.ENDIF\n", "\t.IF <cmp ax,bx>,B\n", "\t.IF <cmp ax,bx>,L\n", "\tjnb\t_f1",
     "\tjnl\t_f1"},
    {"at least, .WHILE", "\t.WHILE si >= [limit]\n\t.WEND\n", "\t.WHILE <cmp si,[limit]>,AE\n",
     "\t.WHILE <cmp si,[limit]>,GE\n", "\tjnae\t_f1", "\tjnge\t_f1"},
    {"greater, .UNTIL", "\t.REPEAT\n\t.UNTIL al > 9\n", "\t.UNTIL <cmp al,9>,A\n", "\t.UNTIL <cmp al,9>,G\n",
     "\tjna\t_b1", "\tjng\t_b1"},
    {"at most, .BREAK .IF", "\t.LOOP\n\t.BREAK .IF cx <= 3\n\t.LEND\n", "\t.BREAK <cmp cx,3>,BE\n",
     "\t.BREAK <cmp cx,3>,LE\n", "\tjbe\t_f1", "\tjle\t_f1"},
};

TEST(Fixes, OfferBothCodesWhereTheSignednessIsOpen)
{
    for (const choice_case& each : choice_cases) {
        SCOPED_TRACE(each.name);
        std::vector<finding> findings = lint_document(each.source);
        // An ASSERT, because the next line indexes the list. The count also says that the
        // expression is reported once and brings no second finding with it.
        ASSERT_EQ(findings.size(), 1u);
        const finding& found = findings[0];
        EXPECT_EQ(found.kind, finding_kind::expression_condition);
        // Two fixes on one finding must make sole_fix return null; that is what keeps fixed_text
        // from picking one of them.
        EXPECT_EQ(sole_fix(found), nullptr);
        EXPECT_EQ(fixed_text(each.source, findings), each.source);
        ASSERT_EQ(found.fixes.size(), 2u);
        // The order is part of what is tested: unsigned first, signed second. The arrays below are
        // indexed with the same number as the fixes, so swapping the offers would break this test
        // in several places.
        EXPECT_NE(found.fixes[0].title.find("(unsigned)"), std::string::npos) << found.fixes[0].title;
        EXPECT_NE(found.fixes[1].title.find("(signed)"), std::string::npos) << found.fixes[1].title;
        EXPECT_NE(found.text.find("for unsigned operands"), std::string::npos) << found.text;
        const std::string* lines[] = {&each.unsigned_line, &each.signed_line};
        const std::string* jumps[] = {&each.unsigned_jump, &each.signed_jump};
        for (std::size_t i = 0; i < 2; ++i) {
            // Each fix is applied to the original source, not to the result of the other one, as
            // the two are alternatives that replace the same text.
            std::string fixed = apply_edits(each.source, found.fixes[i].edits);
            EXPECT_NE(fixed.find(*lines[i]), std::string::npos) << fixed;
            // Stricter than in WriteWhatWasMeant: no finding of any kind may remain, so the rest
            // of these small programs has to be correct as well.
            EXPECT_TRUE(lint_document(fixed).empty()) << fixed;
            pipeline_result run = run_pipeline(fixed);
            EXPECT_NE(run.output.find(*jumps[i]), std::string::npos) << ::testing::PrintToString(run.output);
        }
    }
}

// Copies the findings of one kind and keeps their order. Passing the result to fixed_text limits
// the fixing to that kind.
std::vector<finding> of_kind(const std::vector<finding>& findings, finding_kind kind)
{
    std::vector<finding> chosen;
    for (const finding& found : findings)
        if (found.kind == kind)
            chosen.push_back(found);
    return chosen;
}

// Runs the full round for a row: lint, fix, compare the text, lint again, then run varno on the
// result. The last step matters because a line can satisfy the checker and still be translated
// into something other than what was meant.
TEST(Fixes, WriteWhatWasMeant)
{
    for (const fix_case& each : fix_cases) {
        SCOPED_TRACE(each.name);
        std::vector<finding> findings = of_kind(lint_document(each.source), each.kind);
        // Both checks are ASSERTs that stop the whole test, so a failing row hides the rows after
        // it; the trace with the row's name tells which one it was.
        ASSERT_EQ(findings.size(), 1u);
        ASSERT_NE(sole_fix(findings[0]), nullptr);
        // Gets the filtered findings, so the result differs from the source by this one fix, and
        // the expected text need not allow for fixes of other kinds.
        std::string fixed = fixed_text(each.source, findings);
        EXPECT_EQ(fixed, each.fixed);
        // Looks at the row's kind alone. Other findings may remain in the fixed text without
        // failing the row.
        EXPECT_TRUE(of_kind(lint_document(fixed), each.kind).empty());
        pipeline_result run = run_pipeline(fixed);
        EXPECT_EQ(run.status, 0) << run.errors;
        // PrintToString escapes tabs, CR and LF in the failure message, where a wrong line end or
        // blank could not be seen otherwise.
        EXPECT_NE(run.output.find(each.meant), std::string::npos) << ::testing::PrintToString(run.output);
    }
}

TEST(Findings, RangeCoversTheOffendingWord)
{
    // "\t.Endif" behind a label and a tab: the word is bytes 7 to 12 of line 2.
    std::vector<finding> findings = lint_document("\t.IF ,Z\nlbl:\t.Endif\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].range.start.line, 2);
    // Columns count from 1 and the end column is one past the word: "lbl:" and the tab fill
    // columns 1 to 5, so the six bytes of .Endif begin at 6 and end before 12.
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
    // The same place in three counts, each from 1. Ahead of it are 2 + 2 + 4 = 8 bytes, 4
    // characters and 1 + 1 + 1 + 2 = 5 UTF-16 units, hence columns 9, 5 and 6.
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
    // Ties the list of kinds to the enum, so a kind left out of the list is noticed. This works as
    // long as the enumerators run from 0 without gaps and expression_condition is the last; a kind
    // added after it must take its place here.
    EXPECT_EQ(all_finding_kinds().size(), static_cast<std::size_t>(finding_kind::expression_condition) + 1);
}

} // namespace

namespace {

// One pass is not enough here: the .ELSE IF can be seen as a directive with operands only after
// the label has been moved off its line. fix_source therefore has to lint its own result again.
TEST(FixPasses, FixWhatTheFirstFixesLeave)
{
    // The label goes on a line of its own, which makes the .ELSE a
    // directive, whose "IF" then makes it .ELSEIF.
    std::string source = "\t.IF ,Z\n.again:\t.ELSE IF ,C\n\t.ENDIF\n";
    fixed_source fixed = fix_source(source);
    EXPECT_EQ(fixed.text, "\t.IF ,Z\n.again:\n\t.ELSEIF ,C\n\t.ENDIF\n");
    EXPECT_EQ(fixed.fixes_made, 2u);
    EXPECT_EQ(fixed.spread, (std::vector<std::size_t> {1, 2, 1}));
}

TEST(FixPasses, LeaveCorrectCodeAlone)
{
    std::string source = "\t.IF <cmp ax,1>,E\n\t.ENDIF\n";
    fixed_source fixed = fix_source(source);
    EXPECT_EQ(fixed.text, source);
    EXPECT_EQ(fixed.fixes_made, 0u);
    // Without changes the diff is empty, without even the two lines that name the files.
    EXPECT_EQ(unified_diff(source, fixed.text, fixed.spread, "P.A"), "");
}

struct diff_case {
    std::string name;
    std::string source;
    // The complete diff, compared exactly, so the headers, the line counts in the @@ lines and the
    // mark for a missing line end all matter.
    std::string diff;
};

const diff_case diff_cases[] = {
    {"a line that becomes two", "lbl:\n.x:\t.LOOP\n\t.LEND\n",
     "--- a/P.A\n+++ b/P.A\n@@ -1,3 +1,4 @@\n lbl:\n-.x:\t.LOOP\n+.x:\n+\t.LOOP\n \t.LEND\n"},
    {"a last line that gets its line end", "\t.LOOP\n\t.LEND",
     "--- a/P.A\n+++ b/P.A\n@@ -1,2 +1,2 @@\n \t.LOOP\n-\t.LEND\n\\ No newline at end of file\n+\t.LEND\n"},
    {"changes far apart, in hunks of their own",
     "\t.IF ,Z\n\t.else\n" + std::string("\tnop\n") + "\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\t.endif\n",
     "--- a/P.A\n+++ b/P.A\n@@ -1,5 +1,5 @@\n \t.IF ,Z\n-\t.else\n+\t.ELSE\n \tnop\n \tnop\n \tnop\n"
     "@@ -7,4 +7,4 @@\n \tnop\n \tnop\n \tnop\n-\t.endif\n+\t.ENDIF\n"},
    {"changes near each other, in one hunk", "\t.IF ,Z\n\t.else\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\t.endif\n",
     "--- a/P.A\n+++ b/P.A\n@@ -1,9 +1,9 @@\n \t.IF ,Z\n-\t.else\n+\t.ELSE\n \tnop\n \tnop\n \tnop\n \tnop\n \tnop\n"
     " \tnop\n-\t.endif\n+\t.ENDIF\n"},
};

// The fixed text and its spread come from fix_source, not from the table, so a change in what gets
// fixed can fail these rows as well as a change in the diff.
TEST(UnifiedDiff, ShowsTheFixesInHunks)
{
    for (const diff_case& each : diff_cases) {
        fixed_source fixed = fix_source(each.source);
        EXPECT_EQ(unified_diff(each.source, fixed.text, fixed.spread, "P.A"), each.diff) << each.name;
    }
}

} // namespace

namespace {

// Sources pieced together from the slips that have fixes and the bytes that
// move them (carriage returns, Control-Z, long lines, UTF-8): the same
// source for the same seed.
std::string slipped_source(unsigned seed)
{
    // The line end is listed three times among 24 pieces, which makes it the likeliest choice.
    // Lines still often collect several pieces, and two runs of 200 letters on one line exceed the
    // 254 bytes of a reader's piece. Adding or moving an entry changes the source that a seed
    // stands for.
    static const std::string pieces[] = {
        "\t.IF <cmp ax,1>, E", "\t.else", "\t.Endif x", "\t.WHILE cx != 0", "\t.ENDW", "\t.BREAK .IF al < 3",
        ".again:\t.LOOP", "\t.LEND", "SIZE: equ 5", "\t.IF\xC2\xA0,Z", "\xEF\xBB\xBF", "\t.UNTILCXZ", "\t.IF <x>e",
        "\t.WHILE dec cx NZ", "\n", "\n", "\n", "\r", "\x1a", std::string(200, 'a'), " ", ";", "'", "\xE2\x80\x8B",
    };
    std::string source;
    for (unsigned i = 0; i < 50; ++i) {
        // A linear congruential step; unsigned overflow wraps, which is well defined. The low bits
        // of such a generator repeat quickly, so the choice uses the bits from 16 up. Seed 1
        // becomes 1103527590, shifted 16838, and 16838 % 24 is 14: the first piece is a line end.
        seed = seed * 1103515245u + 12345u;
        source += pieces[(seed >> 16) % std::size(pieces)];
    }
    return source;
}

// The line number, from 1, of the byte at the offset. Only LF ends a line here, not a lone CR, and
// an LF itself still belongs to the line it ends. The offset must not exceed the text's size.
std::int64_t line_of(const std::string& text, std::size_t offset)
{
    std::int64_t line = 1;
    for (std::size_t at = 0; at < offset; ++at)
        line += text[at] == '\n';
    return line;
}

// Checks rules instead of exact results, since the sources are pseudo-random. The seed in each
// message is enough to build the failing source again. All offered fixes are examined, including
// those that are a choice of two and that fix_source would not make.
TEST(FixPasses, EditsStayInsideTheirLinesOnAnySource)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::string source = slipped_source(seed);
        for (const finding& found : lint_document(source))
            for (const fix& each : found.fixes) {
                // Starts again for each fix, as the fixes of a finding are separate proposals and
                // their edits may cover the same bytes.
                std::size_t end_of_last = 0;
                for (const text_edit& edit : each.edits) {
                    // Has to come first and has to stop the test: substr throws when the offset
                    // lies beyond the end, and line_of would read past the text.
                    ASSERT_LE(edit.offset + edit.length, source.size()) << seed;
                    // Edits of one fix must be in ascending order and may touch but not overlap,
                    // so that their offsets into the source remain clear when they are applied
                    // together.
                    EXPECT_GE(edit.offset, end_of_last) << seed;
                    // An edit may not remove a line end. Its replacement may contain one, as when
                    // a label is given a line of its own.
                    EXPECT_EQ(source.substr(edit.offset, edit.length).find('\n'), std::string::npos) << seed;
                    EXPECT_EQ(edit.range.start.line, line_of(source, edit.offset)) << seed;
                    end_of_last = edit.offset + edit.length;
                }
            }
        fixed_source fixed = fix_source(source);
        std::size_t lines = 0;
        for (std::size_t spread : fixed.spread)
            lines += spread;
        // The spread has to account for every line of the result, even after several passes; the
        // diff depends on it to match old lines with new ones.
        EXPECT_EQ(lines, lines_of(fixed.text).size()) << seed;
        // Holds in both directions: a changed text must give a diff, and an unchanged one must
        // give none.
        EXPECT_EQ(unified_diff(source, fixed.text, fixed.spread, "P.A").empty(), fixed.text == source) << seed;
    }
}

} // namespace
