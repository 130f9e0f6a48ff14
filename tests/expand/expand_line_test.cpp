/*
 * Feeds short assembler sources through run_pipeline and compares the expanded output, the
 * diagnostics, the exit status and the counts left behind with answers written out here. A
 * directive is echoed as a comment line, followed by the jumps and labels it stands for; other
 * lines pass unchanged. Loops and if-blocks draw their label numbers from one shared count, and
 * closers write labels under the numbers their blocks hold. The last test walks directive_table
 * itself, so a row added there is tried without a new case.
 */
#include "expand/expand_line.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "expand/block_stack.h"
#include "support/pipeline.h"
#include "support/recorded_run.h"
#include "support/repeated.h"
#include "support/run_varno.h"

// Expected output is written with plain line feeds; the file has CR LF.
static std::string crlf(const std::string& text)
{
    // Every line feed gains a carriage return, even one that already follows one, so callers must
    // pass text with plain line feeds.
    std::string bytes;
    for (char c : text)
        bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
}

// The worked example in memory, through the same pipeline the executable
// runs, against its golden case; and the state it leaves.
TEST(ExpandLine, WorkedExampleMatchesItsGoldenCase)
{
    const std::filesystem::path source = golden_folder() / "worked_example" / "NAME.A";
    pipeline_result run = run_pipeline(read_file(source));
    expect_recorded_run(source, {run.output, run.errors, run.status});
    // Both counts are state the recorded files do not hold, so they are checked beside the golden
    // comparison.
    EXPECT_EQ(run.labels_taken, 4);
    EXPECT_EQ(run.open_blocks, 0);
}

struct expansion_case {
    const char* what;
    std::string source;
    std::string output; // with plain line feeds
};

TEST(ExpandLine, DirectivesExpandByTheirTables)
{
    // An if-block keeps its opening number for _e, while each further branch takes a new one for
    // _f. With .IF, .ELSEIF, .ENDIF the opener takes 1, .ELSEIF jumps to _e1, defines _f1 and
    // takes 2, and .ENDIF defines _f2 and _e1. A loop uses one number for both its head _b and its
    // exit _f.
    const expansion_case cases[] = {
        {"plain lines pass byte for byte", "\tmov ax,1 ; x\n\n;c\n", "\tmov ax,1 ; x\n\n;c\n"},
        {"if without condition or code opens a block", ".IF\n.ENDIF\n", ";.IF\n;.ENDIF\n_f1:\n_e1:\n"},
        {"condition without code writes no jump", " .IF <cmp ax,1>\n .ENDIF\n",
         "; .IF <cmp ax,1>\n cmp ax,1\n; .ENDIF\n_f1:\n_e1:\n"},
        {"code without condition writes only the jump", " .IF ,C\n .ENDIF\n",
         "; .IF ,C\n jnc\t_f1\n; .ENDIF\n_f1:\n_e1:\n"},
        {"elseif without operands writes what else writes", ".IF ,Z\n.ELSEIF\n.ENDIF\n",
         ";.IF ,Z\njnz\t_f1\n;.ELSEIF\njmp\t_e1\n_f1:\n;.ENDIF\n_f2:\n_e1:\n"},
        {"second else is expanded too", ".IF ,Z\n.ELSE\n.ELSE\n.ENDIF\n",
         ";.IF ,Z\njnz\t_f1\n;.ELSE\njmp\t_e1\n_f1:\n;.ELSE\njmp\t_e1\n_f2:\n;.ENDIF\n_f3:\n_e1:\n"},
        {"loop opener without operands", ".LOOP\n.BREAK ,C\n.LEND\n",
         ";.LOOP\n_b1:\n;.BREAK ,C\njc\t_f1\n;.LEND\njmp\t_b1\n_f1:\n"},
        {"until closes with an inverted jump", ".REPEAT\n.UNTIL <cmp al,0>,E\n",
         ";.REPEAT\n_b1:\n;.UNTIL <cmp al,0>,E\ncmp al,0\njne\t_b1\n_f1:\n"},
        {"cntnu jumps to the head, direct or always", "\t.WHILE dec cx,NZ\n\t.CNTNU <test al,1>,Z\n\t.CNTNU\n\t.WEND\n",
         ";\t.WHILE dec cx,NZ\n_b1:\n\tdec cx\n\tjz\t_f1\n;\t.CNTNU <test al,1>,Z\n\ttest al,1\n\tjz\t_b1\n"
         ";\t.CNTNU\n\tjmp\t_b1\n;\t.WEND\n\tjmp\t_b1\n_f1:\n"},
        {"break reaches the innermost loop past if-blocks",
         ".WHILE\n.LOOP\n.IF ,E\n.IF ,S\n.BREAK ,O\n.ENDIF\n.ENDIF\n.LEND\n.BREAK\n.WEND\n",
         ";.WHILE\n_b1:\n;.LOOP\n_b2:\n;.IF ,E\njne\t_f3\n;.IF ,S\njns\t_f4\n;.BREAK ,O\njo\t_f2\n"
         ";.ENDIF\n_f4:\n_e4:\n;.ENDIF\n_f3:\n_e3:\n;.LEND\njmp\t_b2\n_f2:\n;.BREAK\njmp\t_f1\n;.WEND\njmp\t_b1\n_f1:\n"},
        {"condition ending in a line feed leaves an empty line", ".IF or_something\n.ENDIF\n",
         ";.IF or_something\nor_something\n\n;.ENDIF\n_f1:\n_e1:\n"},
        {"operands of else and endif are ignored", "  .IF ,Z\n  .ELSE <x>,C\n  .ENDIF <y>,E ; c\n",
         ";  .IF ,Z\n  jnz\t_f1\n;  .ELSE <x>,C\n  jmp\t_e1\n_f1:\n;  .ENDIF <y>,E ; c\n_f2:\n_e1:\n"},
        {"open blocks at the end go unreported", ".IF ,Z\n.WHILE\n", ";.IF ,Z\njnz\t_f1\n;.WHILE\n_b2:\n"},
        {"directive without line feed gets one", "x\n.IF ,Z", "x\n;.IF ,Z\njnz\t_f1\n"},
        {"lower-case code inverted", ".IF ,ne\n", ";.IF ,ne\njnne\t_f1\n"},
        {"inverted CXZ is not cut short", ".IF ,CXZ\n", ";.IF ,CXZ\njncxz\t_f1\n"},
    };
    for (const expansion_case& c : cases) {
        pipeline_result run = run_pipeline(c.source);
        EXPECT_EQ(run.output, crlf(c.output)) << c.what;
        // The status stays 0 even for the case that leaves two blocks open at the end of its
        // source.
        EXPECT_EQ(run.status, 0) << c.what;
    }
}

struct diagnostic_case {
    std::string source;
    std::string errors; // before the erase text
};

TEST(ExpandLine, DirectivesThatDoNotFitAreEchoedAndReported)
{
    // The number in a message is the line of the directive, with empty lines counted: .ELSEIF
    // after one empty line is reported at 2. .UNTIL and .WEND share the message text of .LEND. The
    // last two cases have a block open, but one of the wrong kind.
    const diagnostic_case cases[] = {
        {"\n.ELSEIF <x>,E\n", "\r2: .ELSEIF w/o .IF\r\n"},
        {".ELSE\n", "\r1: .ELSE w/o .IF\r\n"},
        {".ENDIF\n", "\r1: .ENDIF w/o .IF\r\n"},
        {".BREAK ,C\n", "\r1: .BREAK w/ no .LOOP open\r\n"},
        {".CNTNU\n", "\r1: .CNTNU w/ no .LOOP open\r\n"},
        {".UNTIL <x>,E\n", "\r1: .LEND w/ no .LOOP open\r\n"},
        {".WEND\n", "\r1: .LEND w/ no .LOOP open\r\n"},
        {".LEND\n", "\r1: .LEND w/ no .LOOP open\r\n"},
        {".IF ,Z\n.BREAK\n.ENDIF\n", "\r2: .BREAK w/ no .LOOP open\r\n"},
        {".WHILE\n.ELSE\n.WEND\n", "\r2: .ELSE w/o .IF\r\n"},
    };
    for (const diagnostic_case& c : cases) {
        pipeline_result run = run_pipeline(c.source);
        // The erase text follows the last diagnostic once per run, so it is added here and not in
        // each case.
        EXPECT_EQ(run.errors, c.errors + "\r             \r") << c.source;
        EXPECT_EQ(run.status, 1) << c.source;
    }
}

TEST(ExpandLine, DiagnosticsComeInTheOrderOfTheirLines)
{
    pipeline_result run = run_pipeline(".ENDIF\n\tnop\n.ELSE\n.BREAK\n");
    EXPECT_EQ(run.errors, "\r1: .ENDIF w/o .IF\r\n\r3: .ELSE w/o .IF\r\n\r4: .BREAK w/ no .LOOP open\r\n"
                          "\r             \r");
    // The rejected directives are still echoed as comments in their places, and the nop between
    // them passes through as it was.
    EXPECT_EQ(run.output, ";.ENDIF\r\n\tnop\r\n;.ELSE\r\n;.BREAK\r\n");
    // The status is the number of diagnostics, here three.
    EXPECT_EQ(run.status, 3);
}

TEST(ExpandLine, FailedDirectiveWritesOnlyItsEchoAndChangesNoState)
{
    // The .WEND meets an if-block on top of the loop and is refused. Had it popped a block, the
    // .ENDIF and the second .WEND could not find their partners; both still close with the numbers
    // 2 and 1 given at opening.
    pipeline_result run = run_pipeline(".WHILE\n.IF ,Z\n\t.WEND ; c\n.ENDIF\n.WEND\n");
    EXPECT_EQ(run.output, crlf(";.WHILE\n_b1:\n;.IF ,Z\njnz\t_f2\n;\t.WEND ; c\n;.ENDIF\n_f2:\n_e2:\n;.WEND\njmp\t_b1\n_f1:\n"));
    EXPECT_EQ(run.errors, "\r3: .LEND w/ no .LOOP open\r\n\r             \r");
    EXPECT_EQ(run.status, 1);
}

TEST(ExpandLine, ExitStatusCountsDiagnosticsUpTo255)
{
    // The count stops at 255 because an exit status commonly keeps only eight bits: 256
    // diagnostics would otherwise wrap to 0 and read as success.
    const std::pair<int, int> counts[] = {{3, 3}, {255, 255}, {256, 255}, {257, 255}};
    for (auto [diagnostics, status] : counts)
        EXPECT_EQ(run_pipeline(repeated(".ENDIF\n", diagnostics)).status, status) << diagnostics;
}

TEST(ExpandLine, NestingHasNoFixedDepth)
{
    // Each round opens a loop and then an if-block, so loops get the odd numbers 1 to 49 and
    // if-blocks the even ones 2 to 50.
    const int depth = 25;
    pipeline_result run = run_pipeline(repeated(".WHILE\n.IF ,Z\n", depth) + ".BREAK\n" +
                                       repeated(".ENDIF\n.WEND\n", depth));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.open_blocks, 0);
    // The break sits in the innermost loop, number 2 * depth - 1; the
    // closers then define labels innermost first.
    EXPECT_NE(run.output.find(";.BREAK\r\njmp\t_f49\r\n;.ENDIF\r\n_f50:\r\n_e50:\r\n;.WEND\r\njmp\t_b49\r\n_f49:\r\n"),
              std::string::npos);
    // The outermost pair closes last, with the first two numbers taken.
    EXPECT_TRUE(run.output.ends_with(";.ENDIF\r\n_f2:\r\n_e2:\r\n;.WEND\r\njmp\t_b1\r\n_f1:\r\n"));
}

TEST(ExpandLine, LabelNumbersStayUniquePast32767)
{
    // 32767 is the largest signed 16-bit value, so a count held in that type would go wrong at the
    // next block. Each pair here takes one number, which makes the last one 40000.
    pipeline_result run = run_pipeline(repeated(".IF ,Z\n.ENDIF\n", 40000));
    EXPECT_EQ(run.labels_taken, 40000);
    EXPECT_NE(run.output.find("jnz\t_f32768\r\n;.ENDIF\r\n_f32768:\r\n_e32768:\r\n"), std::string::npos);
    EXPECT_TRUE(run.output.ends_with("jnz\t_f40000\r\n;.ENDIF\r\n_f40000:\r\n_e40000:\r\n"));
}

// Most label numbers are written by counting on from the text of the one
// before: every carry, up to one digit more, must come out as the number.
TEST(ExpandLine, LabelNumbersCarryIntoEveryDigit)
{
    // Going to 1100 passes 9 to 10, 99 to 100 and 999 to 1000, the steps where the text grows by a
    // digit.
    const int count = 1100;
    std::string expected;
    for (int n = 1; n <= count; ++n) {
        std::string number = std::to_string(n);
        expected += ";.IF ,Z\njnz\t_f" + number + "\n;.ENDIF\n_f" + number + ":\n_e" + number + ":\n";
    }
    EXPECT_EQ(run_pipeline(repeated(".IF ,Z\n.ENDIF\n", count)).output, crlf(expected));
    // An else takes its number before the blocks nested in it take theirs
    // and writes it after them.
    pipeline_result run = run_pipeline(repeated(".IF ,Z\n.ENDIF\n", 8) + ".IF ,Z\n.ELSE\n.IF ,C\n.ENDIF\n.ENDIF\n");
    // Eight pairs use up 1 to 8. The ninth .IF takes 9, its .ELSE takes 10 and the nested .IF
    // takes 11, so _f11 is written before _f10. Counting on from the last number written would go
    // wrong here, and the end label still carries the opener's 9.
    EXPECT_TRUE(run.output.ends_with(";.IF ,Z\r\njnz\t_f9\r\n;.ELSE\r\njmp\t_e9\r\n_f9:\r\n;.IF ,C\r\njnc\t_f11\r\n"
                                     ";.ENDIF\r\n_f11:\r\n_e11:\r\n;.ENDIF\r\n_f10:\r\n_e9:\r\n"))
        << run.output;
}

TEST(ExpandLine, LongDirectiveLinesAreWrittenWhole)
{
    std::string condition = "mov ax," + std::string(190, '1');
    std::string line = "\t\t\t.WHILE <" + condition + ">,NZ ; " + std::string(30, 'c') + "\n";
    // The reader delivers at most 254 characters in one piece, so a longer line would reach the
    // expander split. This one has 246 with its line feed.
    ASSERT_LE(line.size(), 254u);
    pipeline_result run = run_pipeline(line);
    // The three tabs of indentation are repeated before the condition and before the jump, but not
    // before the label. The trailing comment appears in the echo alone.
    EXPECT_EQ(run.output, crlf(";" + line + "_b1:\n\t\t\t" + condition + "\n\t\t\tjz\t_f1\n"));
}

// Each row of the directive table says what must be open; the run checks
// exactly that, and reports the row's own message where it does not hold.
// Every directive is tried at the top level, inside an if-block, inside a
// loop, and inside an if-block inside a loop.
TEST(ExpandLine, EveryDirectiveFitsWhereItsRowSays)
{
    // The flags describe the blocks open after the opening lines. loop_on_top asks for the
    // innermost block to be a loop, while any_loop is satisfied by one further out: inside .WHILE
    // and .IF a .BREAK fits but a .WEND does not.
    struct place {
        std::string opening;
        bool if_on_top, loop_on_top, any_loop;
    };
    const place places[] = {
        {"", false, false, false},
        {".IF ,Z\n", true, false, false},
        {".WHILE\n", false, true, true},
        {".WHILE\n.IF ,Z\n", true, false, true},
    };
    for (const directive_row& row : directive_table) {
        // A row carries a message exactly when it needs something open; a requirement without a
        // message would report nothing useful.
        EXPECT_EQ(row.needs == needs_open::nothing, row.mismatch.empty()) << row.keyword;
        // Likewise, a row has text for the case without a jump exactly when it can write a jump on
        // a code.
        EXPECT_EQ(row.jump == code_jump::none, row.without_jump.empty()) << row.keyword;
        for (const place& at : places) {
            bool fits = row.needs == needs_open::nothing ||
                        (row.needs == needs_open::if_block_on_top && at.if_on_top) ||
                        (row.needs == needs_open::loop_on_top && at.loop_on_top) ||
                        (row.needs == needs_open::any_loop && at.any_loop);
            // The opening lines fit by themselves, so a diagnostic can come only from the
            // directive under test, and there is at most one.
            std::string source = at.opening + std::string(row.keyword) + "\n";
            pipeline_result run = run_pipeline(source);
            // The directive is the last line, so the count of line feeds is its line number: 3
            // after .WHILE and .IF.
            std::string line = std::to_string(std::count(source.begin(), source.end(), '\n'));
            std::string expected = fits ? "" : "\r" + line + ": " + std::string(row.mismatch) + "\r\n";
            EXPECT_EQ(run.errors, expected + "\r             \r") << source;
            EXPECT_EQ(run.status, fits ? 0 : 1) << source;
        }
    }
}
