// The checks over whole sources: every trap gives its finding at its line,
// and correct code, however tricky, gives none.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lint/lint.h"
#include "lint/mixed_source.h"

namespace {

using expected = std::vector<std::pair<std::int64_t, finding_kind>>;

struct trap_case {
    std::string name;
    std::string source;
    expected findings;
};

std::vector<finding> findings_of(const std::string& source)
{
    return lint_findings(source_text(source));
}

std::string shown(const std::vector<finding>& findings)
{
    std::string text;
    for (const finding& found : findings)
        text += format_finding("T.A", found);
    return text;
}

const std::string long_comment = ";" + std::string(253, 'x'); // 254 characters: one full piece

const trap_case traps[] = {
    {"blank before the code", "\t.IF <cmp ax,1>, E\n\tinc dx\n\t.ENDIF\n", {{1, finding_kind::lost_code}}},
    {"tab before a closer's code", "\t.REPEAT\n\tinc cx\n\t.UNTIL <cmp cx,5>,\tE\n", {{3, finding_kind::lost_code}}},
    {"blank before .BREAK's code", "\t.LOOP\n\t.BREAK , C\n\t.LEND\n", {{2, finding_kind::lost_code}}},
    {"bracket never closed", "\t.IF <cmp al,0\n\tinc dx\n\t.ENDIF\n", {{1, finding_kind::unclosed_condition}}},
    {"quote never closed in brackets", "\t.IF <cmp al,'x>,E\n\t.ENDIF\n", {{1, finding_kind::unclosed_condition}}},
    {"quote never closed, bare", "\t.WHILE dec byte [bx+'a],NZ\n\t.WEND\n", {{1, finding_kind::unclosed_condition}}},
    {"bare condition with a comma", "\t.WHILE cmp al,'a',NZ\n\t.WEND\n", {{1, finding_kind::lost_code}}},
    {"lower-case code", "\t.IF <cmp ax,1>,nz\n\t.ENDIF\n", {{1, finding_kind::invalid_jump}}},
    {"CXZ with .WHILE", "\t.WHILE <dec cx>,CXZ\n\t.WEND\n", {{1, finding_kind::invalid_jump}}},
    {"letters that name no condition", "\t.IF <cmp ax,1>,EQ\n\t.ENDIF\n", {{1, finding_kind::invalid_jump}}},
    {"code from a comma in the comment", "\t.IF <cmp al,1> ; see,E\n\t.ENDIF\n", {{1, finding_kind::invalid_jump}}},
    {"code from a comment after a bare condition", "\t.IF dec cx ; so,NZ\n\t.ENDIF\n",
     {{1, finding_kind::invalid_jump}}},
    {"keyword in lower case", "\t.IF ,Z\n\tnop\n\t.else\n\tnop\n\t.ENDIF\n", {{3, finding_kind::near_miss_directive}}},
    {"keyword in mixed case", "\t.IF ,Z\n\t.Endif\n\t.ENDIF\n", {{2, finding_kind::near_miss_directive}}},
    {"keyword glued to a comment", "\t.IF ,Z\n\t.ELSE;otherwise\n\t.ENDIF\n", {{2, finding_kind::near_miss_directive}}},
    {"keyword glued to its condition", ".IF<cmp ax,1>,E\n", {{1, finding_kind::near_miss_directive}}},
    {"keyword on a last line without a line end", "\t.IF ,Z\n\tnop\n\t.ENDIF",
     {{1, finding_kind::block_mismatch}, {3, finding_kind::keyword_at_end}}},
    {"keyword cut by a Control-Z", "\t.LOOP\n\t.LEND\x1a\n",
     {{1, finding_kind::block_mismatch}, {2, finding_kind::keyword_at_end}}},
    {".ELSE after .ELSE", "\t.IF ,Z\n\tnop\n\t.ELSE\n\tnop\n\t.ELSE\n\tnop\n\t.ENDIF\n",
     {{5, finding_kind::dead_branch}}},
    {".ELSEIF after .ELSE", "\t.IF ,Z\n\t.ELSE\n\t.ELSEIF ,C\n\t.ENDIF\n", {{3, finding_kind::dead_branch}}},
    {"if-block never closed", "\tnop\n\t.IF ,Z\n\tnop\n", {{2, finding_kind::block_mismatch}}},
    {"loop never closed, inside a closed if", "\t.WHILE ,NZ\n\t.IF ,C\n\t.ENDIF\n",
     {{1, finding_kind::block_mismatch}}},
    {"varno's diagnostic", "\tnop\n\t.ENDIF\n", {{2, finding_kind::block_mismatch}}},
    {"closer on an open if", "\t.LOOP\n\t.IF ,Z\n\t.LEND\n\t.ENDIF\n\t.LEND\n", {{3, finding_kind::block_mismatch}}},
    {"own label of a generated form", "_f1:\tnop\n\t.IF ,Z\n\t.ENDIF\n", {{1, finding_kind::generated_label}}},
    {"own data label of a generated form", "\t.WHILE ,NZ\n\t.WEND\n_b1\tdb 0\n", {{3, finding_kind::generated_label}}},
    {"local label used before a directive, defined after",
     "main:\n\t.IF ,Z\n\tjmp .next\n\t.ENDIF\n.next:\tnop\n", {{3, finding_kind::local_label_scope}}},
    {"local label defined before a directive, used after",
     "main:\n.top:\tlodsb\n\t.IF <cmp al,0>,E\n\tinc dx\n\t.ENDIF\n\tjmp .top\n",
     {{6, finding_kind::local_label_scope}}},
    {"label split off its EQU", "WIDTH: equ 80\n\tmov ax,WIDTH\n", {{1, finding_kind::split_equ}}},
    {"label split off its EQU, no blank", "W:EQU 3\n", {{1, finding_kind::split_equ}}},
    {"Control-Z before the end", "\tnop\n\x1a\tmov ax,1\n", {{2, finding_kind::early_end}}},
    {"a long line's piece begins a directive", "\t.IF ,Z\n" + long_comment + ".ENDIF\n",
     {{2, finding_kind::long_line_piece}}},
    {"a long line's piece begins a label", long_comment + "lbl: nop\n", {{1, finding_kind::long_line_piece}}},
    {"a Control-Z inside a line begins a directive", "\t.IF ,Z\n\tnop\x1a.ENDIF\n",
     {{2, finding_kind::long_line_piece}}},
    {"a Control-Z inside a directive line", "\t.IF <cmp ax,1>\x1a,E\n\t.ENDIF\n", {{1, finding_kind::long_line_piece}}},
    {"a directive line over 254 characters", "\t.IF <cmp ax,1>,E ;" + std::string(260, 'c') + "\n\t.ENDIF\n",
     {{1, finding_kind::long_line_piece}}},
};

TEST(Checks, EveryTrapGivesItsFindingAtItsLine)
{
    for (const trap_case& trap : traps) {
        std::vector<finding> findings = findings_of(trap.source);
        expected got;
        for (const finding& found : findings)
            got.emplace_back(found.at.line, found.kind);
        EXPECT_EQ(got, trap.findings) << trap.name << "\n" << shown(findings);
    }
}

const std::string correct[] = {
    // commas, brackets and quotes inside quotes
    "\t.IF <cmp al,','>,E\n\t.ENDIF\n",
    "\t.IF <cmp al,'>'>,E\n\t.ENDIF\n",
    "\t.IF <cmp al,\">\">,NE\n\t.ENDIF\n",
    "\t.IF <mov al,'it''s'>,Z\n\t.ENDIF\n",
    "\t.IF <cmp al,\"'\">,E\n\t.ENDIF\n",
    "\t.IF <cmp al,';'>,E\n\t.ENDIF\n",
    // a label before a directive, with and without blanks
    "again:\t.IF <cmp si,3>,B\n\tinc si\n\tjmp again\n\t.ENDIF\n",
    "top:.LOOP\n\t.BREAK ,C\n\t.LEND\n",
    // comments after directives, commas in them included
    "\t.IF <cmp al,1>,E ; one, two\n\t.ELSE ; otherwise, this\n\t.ENDIF ; done, really\n",
    "\t.WHILE ; forever, until .BREAK\n\t.BREAK ,C ; carry, so leave\n\t.WEND\n",
    "\t.IF <cmp al,1> ; no code, so always\n\t.ENDIF\n",
    "\t.IF dec cx ; a comment without a comma\n\t.ENDIF\n",
    // CXZ where it belongs, and lower-case codes whose jump is right
    "\t.LOOP\n\t.BREAK ,CXZ\n\tdec cx\n\t.CNTNU ,CXZ\n\t.LEND\n",
    "\t.LOOP\n\t.BREAK <cmp al,0>,nz\n\t.LEND\n",
    // condition-only and code-only conditions, and none
    "\t.IF <mov cl,7>\n\t.ENDIF\n\t.IF ,E\n\t.ENDIF\n\t.IF dec dx,NZ\n\t.ENDIF\n\t.IF\n\t.ENDIF\n",
    "\t.WHILE <inc dx>\n\t.UNTIL <cmp dx,3>,E\n",
    // every code, through .IF
    "\t.IF ,O\n\t.ELSEIF ,NO\n\t.ELSEIF ,B\n\t.ELSEIF ,NB\n\t.ELSEIF ,C\n\t.ELSEIF ,NC\n\t.ELSEIF ,AE\n"
    "\t.ELSEIF ,NAE\n\t.ELSEIF ,E\n\t.ELSEIF ,NE\n\t.ELSEIF ,Z\n\t.ELSEIF ,NZ\n\t.ELSEIF ,BE\n\t.ELSEIF ,NBE\n"
    "\t.ELSEIF ,A\n\t.ELSEIF ,NA\n\t.ELSEIF ,S\n\t.ELSEIF ,NS\n\t.ELSEIF ,P\n\t.ELSEIF ,NP\n\t.ELSEIF ,PE\n"
    "\t.ELSEIF ,PO\n\t.ELSEIF ,L\n\t.ELSEIF ,NL\n\t.ELSEIF ,GE\n\t.ELSEIF ,NGE\n\t.ELSEIF ,LE\n\t.ELSEIF ,NLE\n"
    "\t.ELSEIF ,G\n\t.ELSEIF ,NG\n\t.ENDIF\n",
    // local labels that no directive crosses, and ordinary local labels
    "f:\n\t.IF ,Z\n.skip:\tnop\n\tjmp .skip\n\t.ENDIF\n",
    "\t.IF ,Z\n\t.ENDIF\nnext:\n\tjmp .x\n.x:\tnop\n",
    "main:\n.loop:\tlodsb\n\tor al,al\n\tjnz .loop\n",
    "msg\tdb 'a.b, .c'\n\tmov si,msg\n",
    // labels and EQU as every assembler takes them
    "WIDTH equ 80\n_f\tdb 0\n_f0:\tnop\n_x1:\tnop\n",
    "\t.IF ,Z\n_f2:\tnop\n\t.ENDIF\n",
    // line ends: none at the end, a Control-Z after the last line
    "\tnop",
    "\t.IF ,Z\n\t.ENDIF\n\tnop",
    "\tnop\r\n\x1a",
    "\tnop\r\n\x1a\x1a\x1a",
    "\tnop\r\n\x1a\r\n",
    // long lines whose pieces begin nothing new
    std::string(253, 'x') + "\r\n\t.IF ,Z\n\t.ENDIF\n",
    "\tdb '" + std::string(300, 'a') + "'\n",
    "; " + std::string(400, '-') + "\n",
    // an empty source
    "",
};

TEST(Checks, CorrectCodeGivesNothing)
{
    for (const std::string& source : correct)
        EXPECT_EQ(shown(findings_of(source)), "") << source;
}

TEST(Checks, FindingsPointAtTheColumn)
{
    std::vector<finding> findings = findings_of("lbl:\t.IF <cmp ax,1>, E\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at.column, 22); // the E, past the label, the tab and the blank
    EXPECT_EQ(format_finding("T.A", findings[0]).substr(0, 21), "T.A:1:22: warning: th");
}

TEST(Checks, SaysWhereVarnoCountsTheLineOtherwise)
{
    // The first line is 300 characters: varno counts it as two.
    std::vector<finding> findings = findings_of(std::string(300, 'x') + "\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at.line, 2);
    EXPECT_EQ(findings[0].varno_line, 3);
    std::string text = format_finding("T.A", findings[0]);
    EXPECT_NE(text.find("T.A:2:2: warning: varno reports \".ENDIF w/o .IF\""), std::string::npos) << text;
    EXPECT_NE(text.find("(varno counts this as line 3)"), std::string::npos) << text;
}

TEST(Checks, ControlZSaysHowFarTheLostTextReaches)
{
    struct lost_text_case {
        const char* source;
        const char* says;
    };
    const lost_text_case cases[] = {
        {"\tnop\n\x1a\tmov ax,1\n", "T.A:2:1: warning: a Control-Z where varno begins a line ends its input: "
                                       "the rest of this line is left out of the output [early-end]\n"},
        {"\tnop\n\x1a\tmov ax,1\n\tret\n\x1a", "T.A:2:1: warning: a Control-Z where varno begins a line ends its "
                                                "input: everything after it, to line 3, is left out of the output "
                                                "[early-end]\n"},
        {"\tnop\n\x1a\n\n\tret\n", "T.A:2:1: warning: a Control-Z where varno begins a line ends its input: "
                                   "everything after it, to line 4, is left out of the output [early-end]\n"},
    };
    for (const lost_text_case& each : cases)
        EXPECT_EQ(shown(findings_of(each.source)), each.says) << each.source;
}

TEST(Checks, CarriageReturnsInsideALineDoNotMoveTheColumn)
{
    std::vector<finding> findings = findings_of("\r\r\t.IF <cmp ax,1>, E\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at.column, 20);
}

TEST(Checks, FindingsStayInsideTheSource)
{
    std::size_t found = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::string bytes = mixed_source(seed);
        source_text source(bytes);
        std::int64_t last_line = source.position_of(bytes.empty() ? 0 : bytes.size() - 1).line;
        for (const finding& each : lint_findings(source)) {
            EXPECT_GE(each.at.line, 1) << seed;
            EXPECT_LE(each.at.line, last_line) << seed;
            EXPECT_GE(each.at.column, 1) << seed;
            ++found;
        }
    }
    EXPECT_GT(found, 0u);
}

TEST(Checks, AnyBytesAtAll)
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + i / 13) % 256);
    std::string with_directives = bytes + "\n.IF <'\n.ELSE\n.ELSE\n" + bytes + ".WHILE ,\n";
    findings_of(bytes);
    std::vector<finding> findings = findings_of(with_directives);
    EXPECT_FALSE(findings.empty());
}

} // namespace
