// The faults no test machine shows by itself, injected where the system
// would report them: another program holding NAME.ASM at the rename (a
// virus scanner, an editor), an access list the file system will not copy,
// a write or a read that fails.  Each leaves the old NAME.ASM as it was and
// no temporary file beside it.  The run is the program's own, in this
// process, from the names to the status.
#include <gtest/gtest.h>

#include <memory>

#include "driver/file_names.h"
#include "driver/process_source.h"
#include "driver/run_state.h"
#include "io/line_reader.h"
#include "io/os_injected_faults.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/text_sink.h"
#include "support/run_varno.h"
#include "windows_files.h"

namespace {

const std::string source = "\t.WHILE\t<cmp ax,10>,B\n\tinc ax\n\t.WEND\n";
const std::string old_output = "old output";

struct run_result {
    int status = -1;
    std::string errors;
};

file_names names_in_scratch(const scratch_directory& scratch)
{
    return form_file_names((scratch / "f").string());
}

// What main does, up to the end of the process.  `break_output` or
// `break_source` close a descriptor behind the run's back, so that every
// write or read on it fails.
run_result run_in_process(const scratch_directory& scratch, bool break_output = false, bool break_source = false)
{
    auto run = std::make_unique<run_state>();
    run->names = names_in_scratch(scratch);
    int source_fd = os_open_source(run->names.source);
    int output_fd = os_open_output(run->names.output, source_fd);
    EXPECT_GE(source_fd, 0);
    EXPECT_NE(output_fd, output_refused);
    if (break_output)
        os_close(output_fd);
    if (break_source)
        os_close(source_fd);
    run_result result;
    attach_source(run->reader, source_fd);
    capture_sink(run->report.standard_error, &result.errors, false);
    if (output_fd == output_lost)
        attach_lost_sink(run->output);
    else
        attach_sink(run->output, output_fd, true);
    result.status = process_source(*run);
    return result;
}

class Faults : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.write("f.A", source);
        scratch.write("f.ASM", old_output);
    }
    void TearDown() override { injected_faults = {}; }

    void expect_old_output_alone()
    {
        EXPECT_EQ(scratch.read("f.ASM"), old_output);
        EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"f.A", "f.ASM"}));
    }

    scratch_directory scratch;
};

} // namespace

TEST_F(Faults, NoFaultInstallsTheOutput)
{
    run_result run = run_in_process(scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(scratch.read("f.ASM"), ";\t.WHILE\t<cmp ax,10>,B\r\n_b1:\r\n\tcmp ax,10\r\n\tjnb\t_f1\r\n\tinc ax\r\n"
                                     ";\t.WEND\r\n\tjmp\t_b1\r\n_f1:\r\n");
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"f.A", "f.ASM"}));
}

// A program that lets go within the retries costs a moment, nothing more.
TEST_F(Faults, ShortSharingViolationIsWaitedFor)
{
    injected_faults.sharing_violations = 3;
    run_result run = run_in_process(scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(injected_faults.sharing_violations, 0);
    EXPECT_NE(scratch.read("f.ASM"), old_output);
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string> {"f.A", "f.ASM"}));
}

TEST_F(Faults, LastingSharingViolationIsCantWrite)
{
    injected_faults.sharing_violations = 1000;
    run_result run = run_in_process(scratch);
    EXPECT_TRUE(run.errors.ends_with("\rCan't write " + names_in_scratch(scratch).output + "\r\n")) << run.errors;
    EXPECT_EQ(run.status, 1);
    // Bounded: the run gave up after a fixed number of tries.
    EXPECT_GT(injected_faults.sharing_violations, 900);
    expect_old_output_alone();
}

// An access list that cannot be carried over is never dropped, and never a
// reason to write in place: the run goes on, then says "Can't write".
TEST_F(Faults, RefusedAccessListCopyIsCantWrite)
{
    injected_faults.refused_security_copies = 1;
    run_result run = run_in_process(scratch);
    EXPECT_EQ(injected_faults.refused_security_copies, 0);
    EXPECT_TRUE(run.errors.ends_with("\rCan't write " + names_in_scratch(scratch).output + "\r\n")) << run.errors;
    EXPECT_EQ(run.status, 1);
    expect_old_output_alone();
}

TEST_F(Faults, FailedWriteIsCantWrite)
{
    run_result run = run_in_process(scratch, true, false);
    EXPECT_TRUE(run.errors.ends_with("\rCan't write " + names_in_scratch(scratch).output + "\r\n")) << run.errors;
    EXPECT_EQ(run.status, 1);
    expect_old_output_alone();
}

TEST_F(Faults, FailedReadIsCantRead)
{
    run_result run = run_in_process(scratch, false, true);
    EXPECT_EQ(run.errors, "\rCan't read " + names_in_scratch(scratch).source + "\r\n\r             \r");
    EXPECT_EQ(run.status, 1);
    expect_old_output_alone();
}
