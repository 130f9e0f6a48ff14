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
    return lint_findings(source);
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
    // other assemblers' words and near misses of keywords
    {"another assembler's .CONTINUE", "\t.WHILE ,NZ\n\t.CONTINUE\n\t.WEND\n", {{2, finding_kind::unknown_directive}}},
    {".ELSIF", "\t.IF ,Z\n\t.ELSIF <cmp al,1>,E\n\t.ENDIF\n", {{2, finding_kind::unknown_directive}}},
    {".ELSEIF misspelt", "\t.IF ,Z\n\t.ELESIF ,C\n\t.ENDIF\n", {{2, finding_kind::unknown_directive}}},
    {".ENDW closing a loop", "\t.WHILE ,NZ\n\tinc cx\n\t.ENDW\n",
     {{1, finding_kind::block_mismatch}, {3, finding_kind::unknown_directive}}},
    {".ENDWHILE in lower case", "\t.WHILE ,NZ\n\t.endwhile ; done\n\t.WEND\n", {{2, finding_kind::unknown_directive}}},
    {".UNTILCXZ", "\t.REPEAT\n\tlodsb\n\t.UNTILCXZ\n\t.UNTIL ,C\n", {{3, finding_kind::unknown_directive}}},
    {".ENDLOOP", "\t.LOOP\n\t.BREAK ,C\n\t.ENDLOOP\n\t.LEND\n", {{3, finding_kind::unknown_directive}}},
    {".BRAKE", "\t.LOOP\n\t.BRAKE ,C\n\t.LEND\n", {{2, finding_kind::unknown_directive}}},
    // operands on a directive that takes none
    {".ELSE IF", "\t.IF <cmp ax,1>,E\n\tnop\n\t.ELSE IF <cmp ax,2>,E\n\tnop\n\t.ENDIF\n",
     {{3, finding_kind::ignored_operands}}},
    {".ENDIF with a word after it", "\t.IF ,Z\n\t.ENDIF done\n", {{2, finding_kind::ignored_operands}}},
    {".ENDIF with a condition", "\t.IF ,Z\n\t.ENDIF <cmp al,0>,E\n", {{2, finding_kind::ignored_operands}}},
    // a code with no comma
    {"a code right after '>'", "\t.IF <cmp ax,bx>E\n\tnop\n\t.ENDIF\n", {{1, finding_kind::missing_comma}}},
    {"a blank between '>' and the code", "\t.REPEAT\n\t.UNTIL <cmp al,13> NE\n", {{2, finding_kind::missing_comma}}},
    {"a bare condition's code after a blank", "\t.WHILE dec cx NZ\n\t.WEND\n", {{1, finding_kind::missing_comma}}},
    // a compare whose flags nothing uses
    {"a compare closing a loop", "\t.REPEAT\n\tlodsb\n\t.UNTIL <cmp al,13>\n", {{3, finding_kind::unused_flags}}},
    {"a compare opening a branch", "\t.IF <cmp ax,1>\n\tinc dx\n\t.ENDIF\n", {{1, finding_kind::unused_flags}}},
    {"a compare with a comment after it", "\t.IF <cmp al,1> ; no code, so always\n\t.ENDIF\n",
     {{1, finding_kind::unused_flags}}},
    {"a test with .BREAK", "\t.LOOP\n\t.BREAK <test al,80h>\n\t.LEND\n", {{2, finding_kind::unused_flags}}},
    {"a register or'ed with itself", "\t.WHILE <or cx,cx>\n\tdec cx\n\t.WEND\n", {{1, finding_kind::unused_flags}}},
    {"a register and'ed with itself, bare", "\t.IF and AL, al\n\t.ENDIF\n", {{1, finding_kind::lost_code}}},
    // bytes that are not what they show
    {"a Control-Z typed into a string", "msg\tdb 'end\x1a'\n\tnop\n", {{1, finding_kind::hidden_byte}}},
    {"a no-break space after a keyword", "\t.IF\xC2\xA0<cmp ax,1>,E\n\tnop\n\t.ENDIF\n",
     {{1, finding_kind::hidden_byte}, {3, finding_kind::block_mismatch}}},
    {"a no-break space inside an instruction", "\tmov\xC2\xA0" "ax,1\n", {{1, finding_kind::hidden_byte}}},
    {"a byte order mark before a directive", "\xEF\xBB\xBF\t.IF ,Z\n\tnop\n\t.ENDIF\n",
     {{1, finding_kind::hidden_byte}, {3, finding_kind::block_mismatch}}},
    // a keyword after a label varno does not split off
    {"a directive after a local label", ".again:\t.WHILE <or cx,cx>,NZ\n\tdec cx\n\t.WEND\n",
     {{1, finding_kind::label_hides_directive}, {3, finding_kind::block_mismatch}}},
    {"a directive after an indented label", "\tagain: .IF ,Z\n\tnop\n\t.ENDIF\n",
     {{1, finding_kind::label_hides_directive}, {3, finding_kind::block_mismatch}}},
    // a condition written as other assemblers' expression
    {"an expression after .IF", "\t.IF ax == bx\n\t.ENDIF\n", {{1, finding_kind::expression_condition}}},
    {"an expression after .WHILE", "\t.WHILE cx != 0\n\t.WEND\n", {{1, finding_kind::expression_condition}}},
    {"an expression after .BREAK .IF", "\t.LOOP\n\t.BREAK .IF al == 0\n\t.LEND\n",
     {{2, finding_kind::expression_condition}}},
    {"a signed or unsigned comparison", "\t.REPEAT\n\t.UNTIL al >= 'a'\n", {{2, finding_kind::expression_condition}}},
    {"a flag test", "\t.IF !ZERO?\n\t.ENDIF\n", {{1, finding_kind::expression_condition}}},
};

TEST(Checks, EveryTrapGivesItsFindingAtItsLine)
{
    for (const trap_case& trap : traps) {
        std::vector<finding> findings = findings_of(trap.source);
        expected got;
        for (const finding& found : findings) {
            got.emplace_back(found.at.line, found.kind);
            // A range on the finding's line that holds the offending text.
            EXPECT_EQ(found.range.start.line, found.at.line) << trap.name;
            EXPECT_EQ(found.range.end.line, found.at.line) << trap.name;
            EXPECT_GT(found.range.end.byte_column, found.range.start.byte_column) << trap.name << " " << kind_name(found.kind);
        }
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
    // operators in quotes, shifts, and a comparison in a comment
    "\t.IF <cmp al,'<'>,E\n\t.ENDIF\n\t.IF <test al,'='>,NZ\n\t.ENDIF\n",
    "\t.IF <test ax,1 << 3>,NZ\n\t.ENDIF\n\t.WHILE <shr ax,1>,NC ; ax != 0\n\t.WEND\n",
    "\t.IF dec cx ; cx == 0 now\n\t.ENDIF\n",
    // a label before a directive, with and without blanks
    "again:\t.IF <cmp si,3>,B\n\tinc si\n\tjmp again\n\t.ENDIF\n",
    "top:.LOOP\n\t.BREAK ,C\n\t.LEND\n",
    // comments after directives, commas in them included
    "\t.IF <cmp al,1>,E ; one, two\n\t.ELSE ; otherwise, this\n\t.ENDIF ; done, really\n",
    "\t.WHILE ; forever, until .BREAK\n\t.BREAK ,C ; carry, so leave\n\t.WEND\n",
    "\t.IF <dec al> ; no code, so always\n\t.ENDIF\n",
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
    // dot words that are no slip: assemblers' own directives, local labels
    // named like keywords, labels defined after their use
    "\t.MODEL small\n\t.STACK 100h\n\t.DATA\nmsg\tdb 'x$'\n\t.CODE\n\t.8086\n\t.386\n\t.EXIT\n",
    "main:\n\tjmp .endw\n.endw:\tret\n",
    "main:\n.brake:\tdec cx\n\tjnz .brake\n",
    ".endloop db 0\n",
    "\t.WHILE ,NZ\n\t.WEND ; closes the loop\n\t.REPEAT ; forever\n\t.UNTIL ,C\n\t.LOOP\n\t.LEND\n",
    // every opener takes a condition, and every closer
    "\t.REPEAT <cmp cx,3>,NE\n\t.LEND\n\t.LOOP <cmp cx,8>,B\n\t.UNTIL\n\t.WHILE\n\t.WEND <cmp cx,2>,E\n",
    "\t.IF ,Z\n\t.ELSE ; otherwise\n\t.ENDIF ; done\n",
    // conditions that set flags on purpose, or use them
    "\t.IF <sub ax,1>\n\t.ENDIF\n\t.IF <or ax,bx>\n\t.ENDIF\n\t.IF <and al,0Fh>\n\t.ENDIF\n",
    "\t.REPEAT\n\t.UNTIL <cmp al,13>,E\n\t.WHILE <test al,1>,NZ\n\t.WEND\n\t.IF <cmp ax,bx>,E ; equal\n\t.ENDIF\n",
    "\t.IF <cmp ax,bx>,E ; see the note>E\n\t.ENDIF\n",
    "\t.WHILE dec cx\n\t.WEND\n\t.IF inc word ptr [bx]\n\t.ENDIF\n",
    // labels split as they should be, and keywords in comments
    "again:\t.WHILE <or cx,cx>,NZ\n\tdec cx\n\t.WEND\n",
    "\tnop ; .again: .WHILE would not work here\n",
    // UTF-8 and Control-Z where they do no harm
    "; caf\xC3\xA9 au lait\xC2\xA0: a comment\n\tdb 'na\xC2\xA0ve'\n",
    "\tnop\x1a\n\tnop\n",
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
    // The E, past the label, the tab (to the stop at column 9) and the blank.
    EXPECT_EQ(findings[0].at.column, 25);
    EXPECT_EQ(findings[0].at.byte_column, 22);
    EXPECT_EQ(format_finding("T.A", findings[0]).substr(0, 21), "T.A:1:25: warning: th");
    EXPECT_EQ(format_finding("T.A", findings[0], column_rule::bytes).substr(0, 21), "T.A:1:22: warning: th");
}

TEST(Checks, SaysWhereVarnoCountsTheLineOtherwise)
{
    // The first line is 300 characters: varno counts it as two.
    std::vector<finding> findings = findings_of(std::string(300, 'x') + "\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at.line, 2);
    EXPECT_EQ(findings[0].varno_line, 3);
    std::string text = format_finding("T.A", findings[0]);
    EXPECT_NE(text.find("T.A:2:9: warning: varno reports \".ENDIF w/o .IF\""), std::string::npos) << text;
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

TEST(Checks, CarriageReturnsInsideALineCountAsTheEditorShowsThem)
{
    // The reader drops them, but the editor shows them: one column each.
    std::vector<finding> findings = findings_of("\r\r\t.IF <cmp ax,1>, E\n\t.ENDIF\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].at.byte_column, 20);
    EXPECT_EQ(findings[0].at.column, 25);
}

TEST(Checks, FindingsStayInsideTheSource)
{
    std::size_t found = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::string bytes = mixed_source(seed);
        std::int64_t last_line = physical_lines(bytes);
        for (const finding& each : lint_findings(bytes)) {
            EXPECT_GE(each.at.line, 1) << seed;
            EXPECT_LE(each.at.line, last_line) << seed;
            EXPECT_GE(each.at.column, 1) << seed;
            ++found;
        }
    }
    EXPECT_GT(found, 0u);
}

// A source far longer than the part of it held at any time: the same
// stretch again and again, with a trap, a carriage return, a Control-Z
// inside a line and a long line in it, so that every kind of read meets
// the place where the held part moves on.  Every copy gives the same
// findings at its own lines, and an own label of a generated form far from
// the directive that generates it is still found.
TEST(Checks, LongSourcesAreCheckedThroughout)
{
    const std::string stretch = "\t.IF <cmp ax,1>, E\r\n\tnop\x1a\tnop\n" + std::string(300, ';') +
                                "\n\t.ENDIF\n.x:\tjmp .x\n";
    const std::int64_t stretch_lines = 5;
    const int copies = 2000; // about 700 KB
    std::string source = "_f3:\tnop\n";
    for (int i = 0; i < copies; ++i)
        source += stretch;
    std::vector<finding> findings = findings_of(source);
    ASSERT_EQ(findings.size(), 2 * static_cast<std::size_t>(copies) + 1) << shown(findings);
    EXPECT_EQ(findings[0].kind, finding_kind::generated_label);
    for (int i = 0; i < copies; ++i) {
        const finding& lost = findings[2 * static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(lost.kind, finding_kind::lost_code) << i;
        EXPECT_EQ(lost.at.line, 2 + i * stretch_lines) << i;
        EXPECT_EQ(lost.at.column, 25) << i;
        const finding& control_z = findings[2 * static_cast<std::size_t>(i) + 2];
        EXPECT_EQ(control_z.kind, finding_kind::hidden_byte) << i;
        EXPECT_EQ(control_z.at.line, 3 + i * stretch_lines) << i;
        EXPECT_EQ(control_z.at.column, 12) << i;
    }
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
