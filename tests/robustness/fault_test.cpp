// Faults around the run, through the real executable: the output on a full
// device, standard error closed, names that lead to directories, to nowhere
// or back to the source.  These run as root in CI, so every case is one that
// stops root as well (no read-only files).
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "checked_run.h"
#include "folder_state.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view erase_text = "\r             \r";

// Three misplaced closers: three diagnostics, so a status of 3.
const std::string faulty_source = "\tnop\n.ENDIF\n.WEND\n.BREAK\n\tret\n";

std::string many_lines(std::size_t count)
{
    std::string source;
    for (std::size_t i = 0; i < count; ++i)
        source += "\tmov\tax,bx\n";
    return source;
}

} // namespace

// Small output fails when it is flushed at the close, large output in the
// middle of the run; either way the fault is reported once, at the end.
TEST(Faults, FullDeviceGivesCantWriteOnceAndFailingStatus)
{
    for (std::size_t lines : {3u, 100000u}) {
        scratch_directory directory;
        write_file(directory / "NAME.A", many_lines(lines));
        fs::create_symlink("/dev/full", directory / "NAME.ASM");
        varno_run run = run_varno(directory.path(), {"NAME"});
        EXPECT_NE(run.status, 0) << lines;
        EXPECT_TRUE(run.errors.ends_with(std::string(erase_text) + "\rCan't write NAME.ASM\r\n")) << lines;
        EXPECT_EQ(run.errors.find("Can't write"), run.errors.rfind("Can't write")) << lines;
    }
}

// With standard error closed the program still writes the same output and
// ends with the same status, and no diagnostic strays into the output.
TEST(Faults, ClosedStandardErrorLeavesOutputAndStatusRight)
{
    scratch_directory reference;
    checked_run expected = run_and_check(reference, faulty_source);
    ASSERT_EQ(expected.verdict.violation, "");
    ASSERT_EQ(expected.run.status, 3);

    scratch_directory directory;
    write_file(directory / "NAME.A", faulty_source);
    varno_run run = run_varno(directory.path(), {"NAME"}, error_stream::closed);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(read_file(directory / "NAME.ASM"), expected.output);
}

TEST(Faults, SourceThatIsADirectoryCannotBeOpened)
{
    scratch_directory directory;
    fs::create_directory(directory / "NAME.A");
    varno_run run = run_varno(directory.path(), {"NAME"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Can't open NAME.A");
    EXPECT_FALSE(fs::exists(fs::symlink_status(directory / "NAME.ASM")));
}

namespace {

struct output_obstacle {
    const char* name;
    void (*place)(const fs::path& output, const fs::path& source);
};

class OutputFaults : public testing::TestWithParam<output_obstacle> {};

} // namespace

// The output cannot be created, or would be the source under another name:
// "Can't open NAME.ASM", status 1, the source keeps every byte and nothing
// is created beside them.
TEST_P(OutputFaults, CantOpenOutputAndSourceSurvives)
{
    scratch_directory directory;
    const std::string source = "\t.IF\t<cmp ax,bx>,E\n\tnop\n\t.ENDIF\n";
    write_file(directory / "NAME.A", source);
    GetParam().place(directory / "NAME.ASM", directory / "NAME.A");
    varno_run run = run_varno(directory.path(), {"NAME"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Can't open NAME.ASM");
    EXPECT_EQ(read_file(directory / "NAME.A"), source);
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, OutputFaults,
    testing::Values(
        output_obstacle {"directory", [](const fs::path& output, const fs::path&) { fs::create_directory(output); }},
        output_obstacle {"through_missing_folder",
                         [](const fs::path& output, const fs::path&) {
                             fs::create_symlink("missing/folder/NAME.ASM", output);
                         }},
        output_obstacle {"symlink_to_source",
                         [](const fs::path& output, const fs::path&) { fs::create_symlink("NAME.A", output); }},
        output_obstacle {"hard_link_to_source",
                         [](const fs::path& output, const fs::path& source) { fs::create_hard_link(source, output); }}),
    [](const auto& info) { return std::string(info.param.name); });
