// Device names as NAME: the system's devices, not files of those names.
#include <gtest/gtest.h>

#include "io/os_layer.h"
#include "support/run_varno.h"
#include "windows_files.h"

namespace {

const std::string erase = "\r             \r";

} // namespace

// NUL.A reads as an empty file and NUL.ASM takes everything, as /dev/null
// does: nothing is created, nothing is reported.
TEST(Devices, NulIsTheNullDevice)
{
    for (const char* name : {"NUL", "nul"}) {
        scratch_directory scratch;
        varno_run run = run_varno(scratch.path(), {name});
        EXPECT_EQ(run.errors, erase) << name;
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_TRUE(names_in(scratch.path()).empty()) << name;
    }
}

// A device that cannot be opened is a clear message, and nothing is
// created in its place.  Under wine, with no console and no printer, CON
// and LPT1 are such devices; a serial port is not tried, as reading one
// waits for its input.
TEST(Devices, DeviceThatCannotBeOpenedIsCantOpen)
{
    for (const char* name : {"CON", "con", "LPT1"}) {
        scratch_directory scratch;
        varno_run run = run_varno(scratch.path(), {name});
        EXPECT_EQ(run.errors, "Can't open " + std::string(name) + ".A") << name;
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(names_in(scratch.path()).empty()) << name;
    }
}

// varnolint reads a source twice where it can: a file goes back to its
// start, the null device does not.
TEST(Devices, OnlyAFileIsReadTwice)
{
    scratch_directory scratch;
    scratch.write("r.A", "twice\n");
    int file = os_open_source((scratch / "r.A").string());
    ASSERT_GE(file, 0);
    char first[16] {}, second[16] {};
    EXPECT_EQ(os_read(file, first, sizeof first), 6);
    EXPECT_TRUE(os_rewind(file));
    EXPECT_EQ(os_read(file, second, sizeof second), 6);
    EXPECT_EQ(std::string(second, 6), "twice\n");
    os_close(file);

    int device = os_open_source("NUL");
    ASSERT_GE(device, 0);
    EXPECT_FALSE(os_rewind(device));
    os_close(device);
}
