// Whole runs of the real executable: command line, files, standard error
// and exit status.
#include <filesystem>
#include <iterator>
#include <gtest/gtest.h>

#include "support/pipeline.h"
#include "support/repeated.h"
#include "support/run_varno.h"

namespace fs = std::filesystem;

static const std::string erase = "\r             \r";

TEST(WholeRun, NoWordShowsUsageAndOpensNothing)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {}, {" ", "\t"}}) {
        scratch_directory scratch;
        varno_run run = run_varno(scratch.path(), arguments);
        EXPECT_EQ(run.errors, "VARNO [file]\r\n\trewrites [file].A with structures expanded");
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(fs::is_empty(scratch.path()));
    }
}

TEST(WholeRun, MissingSourceLeavesOutputAlone)
{
    scratch_directory scratch;
    scratch.write("prog.ASM", "old output");
    varno_run run = run_varno(scratch.path(), {"prog"});
    EXPECT_EQ(run.errors, "Can't open prog.A");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(scratch.read("prog.ASM"), "old output");
}

TEST(WholeRun, EmptySourceGivesEmptyOutput)
{
    scratch_directory scratch;
    scratch.write("e.A", "");
    scratch.write("e.ASM", "longer old contents");
    varno_run run = run_varno(scratch.path(), {"e"});
    EXPECT_EQ(run.errors, erase);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(scratch.exists("e.ASM"));
    EXPECT_EQ(scratch.read("e.ASM"), "");
}

// A large output is handed to the disk in steps as it grows (every 8 MiB);
// one of several steps, over an old output, must still arrive whole and be
// what the same source gives in memory.
TEST(WholeRun, OutputOfManyMegabytesOverAnOldOneIsWhole)
{
    std::string source = repeated("\t.IF <cmp ax,1>,E\n\tmov bx,2\n\t.ENDIF\nnext:\tnop\n", 300000);
    scratch_directory scratch;
    scratch.write("big.A", source);
    scratch.write("big.ASM", "old output");
    varno_run run = run_varno(scratch.path(), {"big"});
    EXPECT_EQ(run.status, 0);
    std::string output = scratch.read("big.ASM");
    ASSERT_GT(output.size(), std::size_t {24} << 20);
    EXPECT_TRUE(output == run_pipeline(source).output) << "the file differs from the run in memory";
}

TEST(WholeRun, ProgressEveryTwentiethLine)
{
    const std::pair<int, std::string> cases[] = {{19, ""}, {20, "\r20"}, {45, "\r20\r40"}};
    for (const auto& [count, progress] : cases) {
        scratch_directory scratch;
        scratch.write("p.A", repeated("\tnop\n", count));
        varno_run run = run_varno(scratch.path(), {"p"});
        EXPECT_EQ(run.errors, progress + erase) << count;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(WholeRun, OnlyTheFirstWordNamesTheFiles)
{
    struct naming_case {
        std::vector<std::string> arguments;
        std::string base;
    };
    const naming_case cases[] = {
        {{"first", "second"}, "first"},
        {{"  \tlead"}, "lead"},
        {{"two words"}, "two"},
        {{"prog.x"}, "prog.x"},
#ifndef _WIN32
        // A quote is no character of a Windows file name.
        {{"\"q'"}, "\"q'"},
#endif
        {{"MiXed"}, "MiXed"},
        {{std::string(120, 'n')}, std::string(120, 'n')},
    };
    for (const naming_case& c : cases) {
        scratch_directory scratch;
        scratch.write(c.base + ".A", "x\n");
        varno_run run = run_varno(scratch.path(), c.arguments);
        EXPECT_EQ(run.status, 0) << c.base;
        EXPECT_EQ(scratch.read(c.base + ".ASM"), "x\r\n") << c.base;
    }
}

TEST(WholeRun, RoadOfOneLine)
{
    scratch_directory scratch;
    scratch.write("r.A", "lbl:\t.IF\t<cmp ax,bx>,E\n\t.ENDIF\n");
    varno_run run = run_varno(scratch.path(), {"r"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(scratch.read("r.ASM"),
              "lbl:\r\n;\t.IF\t<cmp ax,bx>,E\r\n\tcmp ax,bx\r\n\tjne\t_f1\r\n;\t.ENDIF\r\n_f1:\r\n_e1:\r\n");
}

TEST(WholeRun, LineNumbersPast32767AreTrue)
{
    scratch_directory scratch;
    scratch.write("big.A", std::string(40000, '\n') + ".ENDIF\n");
    varno_run run = run_varno(scratch.path(), {"big"});
    EXPECT_TRUE(run.errors.ends_with("\r40000\r40001: .ENDIF w/o .IF\r\n" + erase));
    EXPECT_NE(run.errors.find("\r32760\r32780"), std::string::npos);
    EXPECT_EQ(run.status, 1);
}

TEST(WholeRun, StatusIsTheDiagnosticCountCappedAt255)
{
    for (auto [count, status] : {std::pair {3, 3}, {256, 255}}) {
        scratch_directory scratch;
        scratch.write("d.A", repeated(".WEND\n", count));
        EXPECT_EQ(run_varno(scratch.path(), {"d"}).status, status) << count;
    }
}

TEST(WholeRun, SourceThatIsADirectoryCannotBeOpened)
{
    scratch_directory scratch;
    fs::create_directory(scratch / "dir.A");
    varno_run run = run_varno(scratch.path(), {"dir"});
    EXPECT_EQ(run.errors, "Can't open dir.A");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(scratch.exists("dir.ASM"));
}

TEST(WholeRun, OutputThatCannotBeCreated)
{
    scratch_directory directory_case;
    directory_case.write("o.A", "x\n");
    fs::create_directory(directory_case / "o.ASM");
    varno_run run = run_varno(directory_case.path(), {"o"});
    EXPECT_EQ(run.errors, "Can't open o.ASM");
    EXPECT_EQ(run.status, 1);

#ifndef _WIN32
    // Not under wine, which makes no symbolic links.
    scratch_directory missing_folder_case;
    missing_folder_case.write("o.A", "x\n");
    fs::create_symlink("no/such/folder/o.ASM", missing_folder_case / "o.ASM");
    run = run_varno(missing_folder_case.path(), {"o"});
    EXPECT_EQ(run.errors, "Can't open o.ASM");
    EXPECT_EQ(run.status, 1);
#endif
}

// A NAME.ASM longer than a name in a folder may be, beside a NAME.A that
// fits: the open of it fails, so "Can't open", on every system alike, and
// nothing is created.
TEST(WholeRun, OutputNameTooLongForTheFolderIsRefused)
{
    scratch_directory directory;
    const std::string base(252, 'n'); // NAME.A 254 characters, NAME.ASM 256
    directory.write(base + ".A", "x\n");
    varno_run run = run_varno(directory.path(), {base});
    EXPECT_EQ(run.errors, "Can't open " + base + ".ASM");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

TEST(WholeRun, OutputLinkedToTheSourceIsRefusedBeforeEmptying)
{
    const std::string source = "\t.IF ,Z\n\t.ENDIF\n";
#ifdef _WIN32
    // Hard links only: wine makes no symbolic links.
    for (bool hard : {true}) {
#else
    for (bool hard : {false, true}) {
#endif
        scratch_directory scratch;
        scratch.write("s.A", source);
        if (hard)
            fs::create_hard_link(scratch / "s.A", scratch / "s.ASM");
        else
            fs::create_symlink("s.A", scratch / "s.ASM");
        varno_run run = run_varno(scratch.path(), {"s"});
        EXPECT_EQ(run.errors, "Can't open s.ASM") << hard;
        EXPECT_EQ(run.status, 1) << hard;
        EXPECT_EQ(scratch.read("s.A"), source) << hard;
    }
}

TEST(WholeRun, FailedWriteIsReportedOnceAfterTheErase)
{
#ifdef _WIN32
    GTEST_SKIP() << "no /dev/full: windows.Faults.FailedWriteIsCantWrite is this test there";
#endif
    scratch_directory scratch;
    scratch.write("full.A", repeated("\tmov ax,bx\n", 30000) + ".ENDIF\n");
    fs::create_symlink("/dev/full", scratch / "full.ASM");
    varno_run run = run_varno(scratch.path(), {"full"});
    EXPECT_TRUE(run.errors.ends_with(": .ENDIF w/o .IF\r\n" + erase + "\rCan't write full.ASM\r\n")) << run.errors;
    EXPECT_EQ(run.status, 2);
}

// The output of a source that could not be read whole is no output: no
// file of the output's name is created.
TEST(WholeRun, FailedReadIsReportedAndEndsTheInput)
{
#ifdef _WIN32
    GTEST_SKIP() << "no /proc/self/mem: windows.Faults.FailedReadIsCantRead is this test there";
#endif
    scratch_directory scratch;
    // Reading this file from offset 0 fails in every process.
    fs::create_symlink("/proc/self/mem", scratch / "mem.A");
    varno_run run = run_varno(scratch.path(), {"mem"});
    EXPECT_EQ(run.errors, "\rCan't read mem.A\r\n" + erase);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(scratch.exists("mem.ASM"));
}

TEST(WholeRun, NulBytesAndCarriageReturnRunsLoseNothing)
{
    scratch_directory scratch;
    const std::string with_nul("a\0b:\0\n", 6);
    scratch.write("n.A", with_nul + std::string(300, '\r') + ".ENDIF\n");
    varno_run run = run_varno(scratch.path(), {"n"});
    EXPECT_EQ(scratch.read("n.ASM"), std::string("a\0b:\0\r\n;.ENDIF\r\n", 16));
    // The 254 carriage returns make line 2, empty; the rest joins line 3.
    EXPECT_EQ(run.errors, "\r3: .ENDIF w/o .IF\r\n" + erase);
    EXPECT_EQ(run.status, 1);
}

TEST(WholeRun, ClosedStandardErrorChangesNeitherOutputNorStatus)
{
    scratch_directory scratch;
    scratch.write("c.A", repeated("x\n", 50) + ".ELSE\n");
    varno_run run = run_varno(scratch.path(), {"c"}, error_stream::closed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(scratch.read("c.ASM"), repeated("x\r\n", 50) + ";.ELSE\r\n");
}
