// The varnolint command as a user runs it: its output, exit status and
// files, and --map on what real nasm, yasm and fasm say about a program
// from the end-to-end set with errors planted in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

const fs::path varnolint = VARNOLINT_EXECUTABLE;

varno_run lint(const scratch_directory& scratch, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command {varnolint.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_process(scratch.path(), command);
}

TEST(Command, CleanSourceIsSilentAndWritesNothing)
{
    scratch_directory scratch;
    scratch.write("ok.A", "\t.IF <cmp ax,1>,E\n\tinc dx\n\t.ENDIF\n");
    varno_run run = lint(scratch, {"ok"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(scratch.exists("ok.ASM"));
}

TEST(Command, FindingsGoToStandardOutputInTheEditorsForm)
{
    scratch_directory scratch;
    scratch.write("trap.A", "\tnop\n\t.IF <cmp ax,1>, E\n\t.ENDIF\n\t.else\n");
    varno_run run = lint(scratch, {"  trap", "ignored"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_search(run.output, std::regex("^trap\\.A:2:25: warning: .*\\[lost-code\\]\n"
                                                         "trap\\.A:4:9: warning: .*\\[near-miss-directive\\]\n$")))
        << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(scratch.exists("trap.ASM"));

    varno_run in_bytes = lint(scratch, {"--byte-columns", "trap"});
    EXPECT_EQ(in_bytes.status, 1);
    EXPECT_TRUE(std::regex_search(in_bytes.output, std::regex("^trap\\.A:2:18: warning: .*\\[lost-code\\]\n"
                                                              "trap\\.A:4:2: warning: .*\\[near-miss-directive\\]\n$")))
        << in_bytes.output;
}

// A source that can be read only once, a named pipe, is checked in one
// reading: the same findings as from a file, the label that only a second
// reading would have known beforehand included.
TEST(Command, SourceReadOnceGivesTheSameFindings)
{
    scratch_directory scratch;
    const std::string source = "_f1:\tnop\n\t.IF <cmp ax,1>, E\n\t.ENDIF\n";
    scratch.write("file.A", source);
    scratch.write("copy", source);
    varno_run from_file = lint(scratch, {"file"});
    varno_run from_pipe = run_process(scratch.path(), {"/bin/sh", "-c",
                                                       "mkfifo pipe.A && { cat copy >pipe.A & } && exec \"$0\" pipe",
                                                       varnolint.string()});
    EXPECT_EQ(from_file.status, 1);
    EXPECT_EQ(from_pipe.status, 1) << from_pipe.errors;
    EXPECT_NE(from_file.output.find("[generated-label]"), std::string::npos) << from_file.output;
    std::string renamed = std::regex_replace(from_file.output, std::regex("file\\.A:"), "pipe.A:");
    EXPECT_EQ(from_pipe.output, renamed);
}

// A label that the reader cuts off at the end of a piece of its line goes
// on in the next piece, as NAME.ASM joins them: the label is the whole
// name, from a file as from a pipe.
TEST(Command, LabelCutByTheReaderIsTheNameThatNAME_ASMJoins)
{
    struct cut_case {
        std::string what;
        std::string source;
        bool collides;
    };
    const cut_case cases[] = {
        {"_f1 and xx joined: _f1xx, no label of varno's",
         ".WHILE\n.WEND\n" + std::string(15, '\r') + "_f1" + std::string(239, '\r') + "xx", false},
        {"_f and 1 joined: _f1, which varno defines",
         ".WHILE\n.WEND\n" + std::string(252, '\r') + "_f1 equ 3\n", true},
        {"joined across a Control-Z: _f12, none of varno's", ".IF <cmp ax,1>,E\n.ENDIF\n_f1\x1a" "2:\n", false},
        {"joined across a Control-Z: _f1, varno's", ".IF <cmp ax,1>,E\n.ENDIF\n_f\x1a" "1:\n", true},
    };
    for (const cut_case& c : cases) {
        scratch_directory scratch;
        scratch.write("file.A", c.source);
        scratch.write("copy", c.source);
        varno_run from_file = lint(scratch, {"file"});
        varno_run from_pipe = run_process(scratch.path(), {"/bin/sh", "-c",
                                                           "mkfifo pipe.A && { cat copy >pipe.A & } && exec \"$0\" pipe",
                                                           varnolint.string()});
        EXPECT_EQ(from_file.output.find("[generated-label]") != std::string::npos, c.collides)
            << c.what << "\n" << from_file.output;
        std::string renamed = std::regex_replace(from_file.output, std::regex("file\\.A:"), "pipe.A:");
        EXPECT_EQ(from_pipe.output, renamed) << c.what;
        EXPECT_EQ(from_pipe.status, from_file.status) << c.what;
    }
}

// What must grow with the source (here two million blocks never closed)
// meets a limit on memory: one line and status 2, as for any other reason
// the check cannot be made, and no abort.
TEST(Command, MemoryExhaustedIsOneLineAndStatusTwo)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: under a limit on it the run cannot start";
#endif
    scratch_directory scratch;
    std::string source;
    for (int i = 0; i < 2'000'000; ++i)
        source += "\t.REPEAT\n";
    scratch.write("deep.A", source);
    varno_run run = run_process(scratch.path(), {"/bin/sh", "-c", "ulimit -v 65536 && ulimit -c 0 && exec \"$0\" deep",
                                                 varnolint.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "varnolint: Out of memory\n");
}

TEST(Command, VersionIsTheBuildsOwn)
{
    scratch_directory scratch;
    varno_run run = lint(scratch, {"--version"});
    EXPECT_EQ(run.status, 0);
    // A version line, a copyright line and the licence, as GNU programs print them.
    EXPECT_TRUE(std::regex_match(run.output, std::regex("varnolint \\(VARNO\\) " VARNO_VERSION "\n"
                                                        "Copyright \\(C\\) 20[0-9][0-9] the VARNO authors\n"
                                                        "License MIT: <https://opensource.org/license/mit>\\.\n"
                                                        "(.+\n)+")))
        << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST(Command, MapWithoutTheSourcePassesEveryMessageThrough)
{
    scratch_directory scratch;
    const std::string messages = "gone.ASM:3: error: parser: instruction expected\nsecond line without an end";
    scratch.write("messages", messages);
    varno_run run = run_process(scratch.path(), {"/bin/sh", "-c", "exec \"$0\" --map gone < messages",
                                                 varnolint.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, messages);
    EXPECT_EQ(run.errors, "varnolint: Can't open gone.A, so the messages are passed on unmapped\n");
}

TEST(Command, UsageAndUnreadableSourcesExitWithTwo)
{
    scratch_directory scratch;
    fs::create_directory(scratch / "dir.A");
    struct usage_case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const usage_case cases[] = {
        {{}, "usage: varnolint NAME\n"},
        {{"--map"}, "usage: varnolint NAME\n"},
        {{"--frobnicate", "x"}, "varnolint: unknown option --frobnicate\n"},
        {{"missing"}, "varnolint: Can't open missing.A\n"},
        {{"--map", "missing"}, "varnolint: Can't open missing.A, so the messages are passed on unmapped\n"},
        {{"dir"}, "varnolint: Can't open dir.A\n"},
    };
    for (const usage_case& c : cases) {
        varno_run run = lint(scratch, c.arguments);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_TRUE(run.errors.starts_with(c.error)) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    varno_run help = lint(scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("usage: varnolint NAME\n")) << help.output;
}

// loops.A with two errors: an instruction no assembler knows, on a plain
// line, and a lower-case code, whose bad jump stands on a line that the
// directive's expansion wrote.
struct planted_program {
    std::string source;
    std::int64_t plain_error_line = 0;
    std::int64_t directive_error_line = 0;
};

planted_program plant_errors()
{
    std::string original = read_file(fs::path(E2E_PROGRAMS) / "loops.A");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < original.size();) {
        std::size_t end = original.find('\n', start);
        lines.push_back(original.substr(start, end - start + 1));
        start = end + 1;
    }
    planted_program planted;
    for (std::size_t i = 0; i < lines.size() && !planted.directive_error_line; ++i) {
        std::size_t at = lines[i].find(".WHILE <cmp cx,0>,NE");
        if (at != std::string::npos) {
            lines[i].replace(at, 20, ".WHILE <cmp cx,0>,ne");
            planted.directive_error_line = static_cast<std::int64_t>(i) + 1;
        }
    }
    std::size_t plain = lines.size() - 3;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(plain), "\tfrobnicate\tax,1\n");
    planted.plain_error_line = static_cast<std::int64_t>(plain) + 1;
    for (const std::string& line : lines)
        planted.source += line;
    return planted;
}

// The line numbers of every reference to `name` in the messages, in the
// nasm and yasm form or in the fasm form.
std::set<std::int64_t> references(const std::string& messages, const std::string& name)
{
    std::set<std::int64_t> lines;
    std::regex reference("(^|\n)" + std::regex_replace(name, std::regex("\\."), "\\.") + "(:| \\[)([0-9]+)(:|\\]:)");
    for (auto at = std::sregex_iterator(messages.begin(), messages.end(), reference); at != std::sregex_iterator();
         ++at)
        lines.insert(std::stoll((*at)[3]));
    return lines;
}

struct assembler_case {
    std::string name;
    std::vector<std::string> command;
    bool reports_every_error; // fasm stops at the first
};

TEST(Command, MapsRealAssemblerMessagesBackToTheSource)
{
    planted_program planted = plant_errors();
    ASSERT_GT(planted.directive_error_line, 0);
    const assembler_case assemblers[] = {
        {"nasm", {NASM_EXECUTABLE, "-f", "bin", "-o", "loops.bin", "loops.ASM"}, true},
        {"yasm", {YASM_EXECUTABLE, "-f", "bin", "-o", "loops.bin", "loops.ASM"}, true},
        {"fasm", {FASM_EXECUTABLE, "loops.ASM", "loops.bin"}, false},
    };
    for (const assembler_case& assembler : assemblers) {
        scratch_directory scratch;
        scratch.write("loops.A", planted.source);
        ASSERT_EQ(run_varno(scratch.path(), {"loops"}).status, 0);
        varno_run assembled = run_process(scratch.path(), assembler.command);
        ASSERT_NE(assembled.status, 0) << assembler.name << " took the planted errors";
        std::string messages = assembled.output + assembled.errors;
        scratch.write("messages", messages);

        varno_run mapped = run_process(scratch.path(), {"/bin/sh", "-c", "exec \"$0\" --map loops < messages",
                                                        varnolint.string()});
        EXPECT_EQ(mapped.status, 0);
        std::set<std::int64_t> planted_lines {planted.plain_error_line, planted.directive_error_line};
        std::set<std::int64_t> before = references(messages, "loops.ASM");
        std::set<std::int64_t> after = references(mapped.output, "loops.A");
        ASSERT_FALSE(before.empty()) << assembler.name << ":\n" << messages;
        EXPECT_TRUE(references(mapped.output, "loops.ASM").empty()) << mapped.output;
        for (std::int64_t line : after)
            EXPECT_TRUE(planted_lines.count(line)) << assembler.name << " line " << line << ":\n" << mapped.output;
        if (assembler.reports_every_error)
            EXPECT_EQ(after, planted_lines) << assembler.name << ":\n" << mapped.output;
        else
            EXPECT_EQ(after.size(), 1u) << assembler.name << ":\n" << mapped.output;
        EXPECT_NE(before, after) << "the output lines differ from the source lines";
    }
}

} // namespace
