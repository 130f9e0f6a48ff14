// NAME.ASM is replaced whole or left untouched, through the real executable:
// ending signals while the run waits for input, overlapping runs, a
// file-size limit, a failed read, memory exhausted, standard error that
// fails, and outputs that are links, devices, FIFOs or sit in a read-only
// folder.  Every case checks the previous NAME.ASM (content, date, mode),
// that nothing strays beside it, and the status.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "folder_state.h"
#include "live_run.h"
#include "support/repeated.h"
#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

const std::string erase_text = "\r             \r";
const std::string previous_output = "; the output of an earlier run\r\n";

std::string nops(int count)
{
    return repeated("\tnop\n", count);
}

std::string nops_out(int count)
{
    return repeated("\tnop\r\n", count);
}

std::set<std::string> names_added(const fs::path& folder, const std::set<std::string>& before)
{
    std::set<std::string> added = names_in(folder);
    for (const std::string& name : before)
        added.erase(name);
    return added;
}

// Whether a process that dumps core here writes a file (the system's core
// pattern is a plain name, not a program nor nothing), so that a core dump
// shows in the ending.  AddressSanitizer turns core dumps off for the
// programs it builds.
bool cores_are_files_here()
{
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    std::ifstream pattern("/proc/sys/kernel/core_pattern");
    std::string first;
    return std::getline(pattern, first) && !first.empty() && first[0] != '|';
#endif
}

void limit(int resource, rlim_t bytes)
{
    rlimit value {bytes, bytes};
    setrlimit(resource, &value);
}

} // namespace

// A run stopped by any signal whose default action ends a process, while
// it waits for input, removes its temporary file and ends by that same
// signal (130, 143, 129 in a shell for SIGINT, SIGTERM, SIGHUP), with a
// core dump where the signal makes one; the previous NAME.ASM, or its
// absence, is as it was.
struct ending_signal_case {
    const char* name;
    int number;
    bool previous;
    bool dumps_core = false;

    friend void PrintTo(const ending_signal_case& c, std::ostream* out) { *out << c.name; }
};

class EndingSignals : public testing::TestWithParam<ending_signal_case> {};

TEST_P(EndingSignals, RemoveTheTemporaryFileAndEndTheRunBySameSignal)
{
    scratch_directory directory;
    if (GetParam().previous)
        directory.write("NAME.ASM", previous_output);
    file_state previous = state_of(directory / "NAME.ASM");
    fed_source source(directory / "NAME.A");
    std::set<std::string> names_before = names_in(directory.path());

    live_run run(directory.path(), [] { limit(RLIMIT_CORE, RLIM_INFINITY); });
    source.feed(nops(20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    EXPECT_EQ(temporaries_of(directory.path(), "NAME.ASM").size(), 1u);
    kill(run.pid(), GetParam().number);
    ending end = run.finish();

    EXPECT_EQ(end.signal, GetParam().number);
    if (cores_are_files_here()) {
        EXPECT_EQ(end.dumped_core, GetParam().dumps_core);
    }
    std::set<std::string> names_after = names_in(directory.path());
    std::erase_if(names_after, [](const std::string& name) { return name.starts_with("core"); });
    EXPECT_EQ(names_after, names_before);
    EXPECT_EQ(state_of(directory / "NAME.ASM"), previous);
}

INSTANTIATE_TEST_SUITE_P(
    WholeOrUntouched, EndingSignals,
    testing::Values(ending_signal_case {"interrupt", SIGINT, true}, ending_signal_case {"terminate", SIGTERM, true},
                    ending_signal_case {"hang_up", SIGHUP, true},
                    ending_signal_case {"terminate_without_previous", SIGTERM, false},
                    ending_signal_case {"quit", SIGQUIT, true, true},
                    ending_signal_case {"illegal_instruction", SIGILL, true, true},
                    ending_signal_case {"trace_trap", SIGTRAP, true, true},
                    ending_signal_case {"abort", SIGABRT, true, true},
                    ending_signal_case {"bus_error", SIGBUS, true, true},
                    ending_signal_case {"floating_point_exception", SIGFPE, true, true},
                    ending_signal_case {"segmentation_fault", SIGSEGV, true, true},
                    ending_signal_case {"segmentation_fault_without_previous", SIGSEGV, false, true},
                    ending_signal_case {"bad_system_call", SIGSYS, true, true},
                    ending_signal_case {"cpu_time_limit", SIGXCPU, true, true},
                    ending_signal_case {"file_size_limit", SIGXFSZ, true, true},
                    ending_signal_case {"user_1", SIGUSR1, true}, ending_signal_case {"user_2", SIGUSR2, true},
                    ending_signal_case {"alarm", SIGALRM, true},
                    ending_signal_case {"virtual_alarm", SIGVTALRM, true},
                    ending_signal_case {"profiling_alarm", SIGPROF, true},
                    ending_signal_case {"input_output_possible", SIGIO, true},
                    ending_signal_case {"power_failure", SIGPWR, true},
                    ending_signal_case {"stack_fault", SIGSTKFLT, true},
                    ending_signal_case {"first_real_time", SIGRTMIN, true},
                    ending_signal_case {"real_time_plus_5", SIGRTMIN + 5, true},
                    ending_signal_case {"last_real_time", SIGRTMAX, true},
                    ending_signal_case {"last_real_time_without_previous", SIGRTMAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A run started with SIGINT and SIGHUP ignored (in the background of a
// script, under nohup) goes on through both and installs its output.
TEST(WholeOrUntouched, SignalIgnoredAtTheStartStaysIgnored)
{
    scratch_directory directory;
    fed_source source(directory / "NAME.A");
    live_run run(directory.path(), [] {
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
    });
    source.feed(nops(20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    kill(run.pid(), SIGINT);
    kill(run.pid(), SIGHUP);
    source.feed(nops(5));
    source.close_it();
    ending end = run.finish();

    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(directory.read("NAME.ASM"), nops_out(25));
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

// An editor saves while a build runs: a second run on the same name starts
// and ends while the first waits for input.  Each leaves a whole output in
// turn, never a mix of both.
TEST(WholeOrUntouched, OverlappingRunsEachLeaveAWholeOutput)
{
    scratch_directory directory;
    fed_source slow_source(directory / "NAME.A");
    live_run first(directory.path());
    slow_source.feed(nops(20));
    ASSERT_TRUE(first.wait_for_errors("\r20"));

    fs::rename(directory / "NAME.A", directory / "first.fifo");
    directory.write("NAME.A", repeated("\tinc\tax\n", 200));
    varno_run second = run_varno(directory.path(), {"NAME"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(directory.read("NAME.ASM"), repeated("\tinc\tax\r\n", 200));

    slow_source.feed(nops(10));
    slow_source.close_it();
    ending end = first.finish();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(directory.read("NAME.ASM"), nops_out(30));
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM", "first.fifo"}));
}

// An output larger than the file-size limit: with SIGXFSZ ignored the write
// fails and "Can't write" is reported; with its default action the run ends
// by SIGXFSZ.  Either way the previous NAME.ASM stays as it was.
TEST(WholeOrUntouched, FileSizeLimitKeepsThePreviousOutput)
{
    for (bool ignored : {true, false}) {
        scratch_directory directory;
        directory.write("NAME.A", repeated("\tmov\tax,bx\n", 20000));
        directory.write("NAME.ASM", previous_output);
        file_state previous = state_of(directory / "NAME.ASM");
        live_run run(directory.path(), [ignored] {
            limit(RLIMIT_FSIZE, 64 * 1024);
            limit(RLIMIT_CORE, 0);
            signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
        });
        ending end = run.finish();

        if (ignored) {
            EXPECT_EQ(end.status, 1);
            EXPECT_TRUE(end.errors.ends_with(erase_text + "\rCan't write NAME.ASM\r\n")) << end.errors;
        } else {
            EXPECT_EQ(end.signal, SIGXFSZ);
        }
        EXPECT_EQ(state_of(directory / "NAME.ASM"), previous) << ignored;
        EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"})) << ignored;
    }
}

TEST(WholeOrUntouched, FailedReadKeepsThePreviousOutput)
{
    scratch_directory directory;
    // Reading this file from offset 0 fails in every process.
    fs::create_symlink("/proc/self/mem", directory / "NAME.A");
    directory.write("NAME.ASM", previous_output);
    file_state previous = state_of(directory / "NAME.ASM");
    varno_run run = run_varno(directory.path(), {"NAME"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "\rCan't read NAME.A\r\n" + erase_text);
    EXPECT_EQ(state_of(directory / "NAME.ASM"), previous);
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

// Very deep nesting under a limit on the address space: one line on
// standard error with the line being processed, counted like a diagnostic;
// no abort, no core dump, and the previous NAME.ASM stays.
TEST(WholeOrUntouched, MemoryExhaustedIsOneCountedLine)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: under a limit on it the run cannot start";
#endif
    scratch_directory directory;
    directory.write("NAME.A", repeated(".IF\n", 4'000'000));
    directory.write("NAME.ASM", previous_output);
    file_state previous = state_of(directory / "NAME.ASM");
    live_run run(directory.path(), [] {
        limit(RLIMIT_AS, 64 * 1024 * 1024);
        limit(RLIMIT_CORE, 0);
    });
    ending end = run.finish();

    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.errors.ends_with(": Out of memory\r\n")) << end.errors.substr(end.errors.size() - 100);
    EXPECT_EQ(end.errors.find("Out of memory"), end.errors.rfind("Out of memory"));
    EXPECT_EQ(end.errors.find("terminate"), std::string::npos);
    EXPECT_EQ(state_of(directory / "NAME.ASM"), previous);
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

// `varno NAME 2>&1 | head`: the reader of standard error is gone before the
// first message.  The run is not killed by SIGPIPE; the output and the
// status are those of an undisturbed run.
TEST(WholeOrUntouched, StandardErrorPipeWithoutReaderChangesNothing)
{
    const std::string source = nops(50) + ".ENDIF\n.WEND\n" + nops(50) + ".BREAK\n";
    scratch_directory reference;
    reference.write("NAME.A", source);
    varno_run undisturbed = run_varno(reference.path(), {"NAME"});
    ASSERT_EQ(undisturbed.status, 3);

    scratch_directory directory;
    directory.write("NAME.A", source);
    live_run run(directory.path(), [] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(125);
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
    });
    ending end = run.finish();

    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(directory.read("NAME.ASM"), reference.read("NAME.ASM"));
}

// Standard error non-blocking and full: the run waits for its reader instead
// of dropping every later message.
TEST(WholeOrUntouched, FullNonBlockingStandardErrorLosesNoMessage)
{
    const std::string source = repeated(".WEND\n", 1000);
    scratch_directory reference;
    reference.write("NAME.A", source);
    varno_run undisturbed = run_varno(reference.path(), {"NAME"});

    scratch_directory directory;
    directory.write("NAME.A", source);
    constexpr int pipe_size = 4096;
    live_run run(directory.path(), [] {
        fcntl(STDERR_FILENO, F_SETPIPE_SZ, pipe_size);
        fcntl(STDERR_FILENO, F_SETFL, fcntl(STDERR_FILENO, F_GETFL) | O_NONBLOCK);
    });
    // Nothing is read until the pipe is full, so the run meets EAGAIN.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int waiting = 0;
    while (ioctl(run.errors_fd(), FIONREAD, &waiting) == 0 && waiting < pipe_size - 64
           && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(waiting, pipe_size - 64);
    ending end = run.finish();

    EXPECT_EQ(end.status, undisturbed.status);
    EXPECT_EQ(end.errors, undisturbed.errors);
}

// NAME.ASM a FIFO whose reader leaves during the run: "Can't write", not
// death by SIGPIPE, and the FIFO is still a FIFO.
TEST(WholeOrUntouched, FifoOutputWhoseReaderLeftGivesCantWrite)
{
    scratch_directory directory;
    ASSERT_EQ(mkfifo((directory / "NAME.ASM").c_str(), 0644), 0);
    int reader = open((directory / "NAME.ASM").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fed_source source(directory / "NAME.A");
    live_run run(directory.path());
    source.feed(nops(20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    close(reader);
    source.close_it();
    ending end = run.finish();

    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.errors.ends_with(erase_text + "\rCan't write NAME.ASM\r\n")) << end.errors;
    EXPECT_TRUE(fs::is_fifo(directory / "NAME.ASM"));
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

// Where the temporary file sits while the run waits for input, and what the
// run leaves at its end.  Two folders: "work", where varno runs, and
// "elsewhere", where links may lead.
struct output_case {
    const char* name;
    void (*place)(const fs::path& work, const fs::path& elsewhere);
    const char* temporary_folder; // "work", "elsewhere", or "" when written in place
    const char* temporary_of;     // the name the temporary file begins with
    const char* final_file;       // where the output ends up
    const char* also_shows;       // another name of the same file, or ""

    friend void PrintTo(const output_case& c, std::ostream* out) { *out << c.name; }
};

class OutputPlaces : public testing::TestWithParam<output_case> {};

TEST_P(OutputPlaces, TemporaryFileSitsBesideTheFinalFile)
{
    const output_case& c = GetParam();
    scratch_directory directory;
    fs::path work = directory / "work";
    fs::path elsewhere = directory / "elsewhere";
    fs::create_directory(work);
    fs::create_directory(elsewhere);
    c.place(work, elsewhere);
    bool output_was_link = fs::is_symlink(work / "NAME.ASM");
    fs::path final_file = directory / c.final_file;
    bool final_existed = fs::exists(final_file);
    unsigned long long inode_before = final_existed ? state_of(final_file).inode : 0;
    fed_source source(work / "NAME.A");
    std::set<std::string> work_before = names_in(work);
    std::set<std::string> elsewhere_before = names_in(elsewhere);

    live_run run(work);
    source.feed(nops(20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    for (auto [folder, before] : {std::pair {work, &work_before}, {elsewhere, &elsewhere_before}}) {
        std::size_t expected = folder.filename() == c.temporary_folder ? 1 : 0;
        EXPECT_EQ(names_added(folder, *before).size(), expected) << folder.filename();
        EXPECT_EQ(temporaries_of(folder, c.temporary_of).size(), expected) << folder.filename();
    }
    source.close_it();
    ending end = run.finish();

    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(read_file(final_file), nops_out(20));
    EXPECT_EQ(fs::is_symlink(work / "NAME.ASM"), output_was_link);
    // Written in place keeps the file; a rename puts a new one there.
    if (final_existed) {
        EXPECT_EQ(state_of(final_file).inode == inode_before, std::string(c.temporary_folder).empty());
    }
    if (*c.also_shows) {
        EXPECT_EQ(read_file(directory / c.also_shows), nops_out(20));
    }
    (final_file.parent_path() == work ? work_before : elsewhere_before).insert(final_file.filename());
    EXPECT_EQ(names_in(work), work_before);
    EXPECT_EQ(names_in(elsewhere), elsewhere_before);
}

INSTANTIATE_TEST_SUITE_P(
    WholeOrUntouched, OutputPlaces,
    testing::Values(
        output_case {"existing_file",
                     [](const fs::path& work, const fs::path&) { write_file(work / "NAME.ASM", previous_output); },
                     "work", "NAME.ASM", "work/NAME.ASM", ""},
        output_case {"new_file", [](const fs::path&, const fs::path&) {}, "work", "NAME.ASM", "work/NAME.ASM", ""},
        output_case {"symlink_to_another_folder",
                     [](const fs::path& work, const fs::path& elsewhere) {
                         write_file(elsewhere / "real.asm", previous_output);
                         fs::create_symlink("../elsewhere/real.asm", work / "NAME.ASM");
                     },
                     "elsewhere", "real.asm", "elsewhere/real.asm", ""},
        output_case {"symlink_to_a_file_not_there_yet",
                     [](const fs::path& work, const fs::path&) {
                         fs::create_symlink("../elsewhere/real.asm", work / "NAME.ASM");
                     },
                     "elsewhere", "real.asm", "elsewhere/real.asm", ""},
        output_case {"chain_of_symlinks",
                     [](const fs::path& work, const fs::path& elsewhere) {
                         write_file(elsewhere / "real.asm", previous_output);
                         fs::create_symlink("../elsewhere/real.asm", work / "link.asm");
                         fs::create_symlink("link.asm", work / "NAME.ASM");
                     },
                     "elsewhere", "real.asm", "elsewhere/real.asm", ""},
        output_case {"hard_link",
                     [](const fs::path& work, const fs::path& elsewhere) {
                         write_file(work / "NAME.ASM", previous_output);
                         fs::create_hard_link(work / "NAME.ASM", elsewhere / "other.asm");
                     },
                     "", "NAME.ASM", "work/NAME.ASM", "elsewhere/other.asm"}),
    [](const auto& info) { return std::string(info.param.name); });

// NAME.ASM is a mount point (another file bound onto it): no rename can
// replace it, so it is written in place, and the file bound there gets the
// output.
TEST(WholeOrUntouched, MountPointIsWrittenInPlace)
{
    if (VARNO_PORTABLE_BUILD)
        GTEST_SKIP() << "built with VARNO_PORTABLE_POSIX: a file bound onto another of the same file system is told "
                        "by statx alone (without it the rename fails and the old file is kept)";
    scratch_directory directory;
    directory.write("NAME.A", nops(3));
    directory.write("NAME.ASM", previous_output);
    directory.write("bound", previous_output);
    if (mount((directory / "bound").c_str(), (directory / "NAME.ASM").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind a file onto another here (" << std::strerror(errno) << "); it takes root";
    unsigned long long inode = state_of(directory / "NAME.ASM").inode;
    varno_run run = run_varno(directory.path(), {"NAME"});
    file_state after = state_of(directory / "NAME.ASM");
    umount2((directory / "NAME.ASM").c_str(), MNT_DETACH);

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(after.content, nops_out(3));
    EXPECT_EQ(after.inode, inode);
    EXPECT_EQ(directory.read("bound"), nops_out(3));
    EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM", "bound"}));
}

// Devices are written in place and never replaced; /dev/full still fails.
TEST(WholeOrUntouched, DeviceOutputsAreWrittenInPlace)
{
    for (auto [device, status] : {std::pair {"/dev/null", 0}, {"/dev/full", 1}}) {
        scratch_directory directory;
        directory.write("NAME.A", nops(3));
        fs::create_symlink(device, directory / "NAME.ASM");
        varno_run run = run_varno(directory.path(), {"NAME"});
        EXPECT_EQ(run.status, status) << device;
        EXPECT_EQ(run.errors.ends_with("Can't write NAME.ASM\r\n"), status != 0) << device;
        EXPECT_TRUE(fs::is_symlink(directory / "NAME.ASM")) << device;
        EXPECT_TRUE(fs::is_character_file(device)) << device;
        EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"})) << device;
    }
}

// The replacing file takes the mode of the one it replaces, whatever the
// umask; a new file gets 0666 less the umask.
TEST(WholeOrUntouched, ModeOfTheReplacedFileOrOfANewFile)
{
    struct mode_case {
        int previous_mode; // -1: no previous NAME.ASM
        mode_t umask_value;
        unsigned expected;
    };
    for (mode_case c : {mode_case {0640, 022, 0640}, {0604, 077, 0604}, {0666, 077, 0666}, {-1, 022, 0644},
                        {-1, 027, 0640}, {-1, 0, 0666}}) {
        scratch_directory directory;
        directory.write("NAME.A", nops(3));
        if (c.previous_mode >= 0) {
            directory.write("NAME.ASM", previous_output);
            fs::permissions(directory / "NAME.ASM", static_cast<fs::perms>(c.previous_mode));
        }
        live_run run(directory.path(), [&c] { umask(c.umask_value); });
        ending end = run.finish();
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(state_of(directory / "NAME.ASM").mode, c.expected) << std::oct << c.previous_mode << " " << c.umask_value;
        EXPECT_EQ(directory.read("NAME.ASM"), nops_out(3));
    }
}

// Run as root, the replacing file keeps the owner and group of the file it
// replaces.
TEST(WholeOrUntouched, RootKeepsTheOwnerOfTheReplacedFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    scratch_directory directory;
    directory.write("NAME.A", nops(3));
    directory.write("NAME.ASM", previous_output);
    ASSERT_EQ(chown((directory / "NAME.ASM").c_str(), 65534, 65534), 0);
    varno_run run = run_varno(directory.path(), {"NAME"});
    EXPECT_EQ(run.status, 0);
    struct stat info {};
    ASSERT_EQ(stat((directory / "NAME.ASM").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(directory.read("NAME.ASM"), nops_out(3));
}

// A folder where no new file can be created while NAME.ASM itself is
// writable: the output is written in place, as ever.  Root may create files
// in any folder, so the run is made as the user "nobody" when the tests run
// as root.
TEST(WholeOrUntouched, ReadOnlyFolderWithWritableOutputIsWrittenInPlace)
{
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0 && !nobody)
        GTEST_SKIP() << "running as root, and there is no user 'nobody' to run as";
    uid_t user = nobody ? nobody->pw_uid : geteuid();
    gid_t group = nobody ? nobody->pw_gid : getegid();

    scratch_directory directory;
    fs::permissions(directory.path(), fs::perms(0755));
    // A copy the other user can surely run, whatever the folders above the
    // build allow.
    fs::path program = directory / "varno";
    fs::copy_file(varno_executable, program);
    fs::permissions(program, fs::perms(0755));
    fs::path folder = directory / "read-only";
    fs::create_directory(folder);
    write_file(folder / "NAME.A", nops(3));
    write_file(folder / "NAME.ASM", previous_output);
    fs::permissions(folder / "NAME.A", fs::perms(0644));
    fs::permissions(folder / "NAME.ASM", fs::perms(0666));
    unsigned long long inode = state_of(folder / "NAME.ASM").inode;
    fs::permissions(folder, fs::perms(0555));

    live_run run(
        folder,
        [user, group, as_other = nobody != nullptr] {
            if (as_other && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
                _exit(125);
        },
        program);
    ending end = run.finish();
    fs::permissions(folder, fs::perms(0755));

    EXPECT_EQ(end.status, 0) << end.errors;
    EXPECT_EQ(read_file(folder / "NAME.ASM"), nops_out(3));
    EXPECT_EQ(state_of(folder / "NAME.ASM").inode, inode);
    EXPECT_EQ(names_in(folder), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

namespace {

// Sets or clears the append-only flag of a folder (chattr +a): names may be
// added to it but never taken away.  False where the file system or this
// user may not set it.
bool set_append_only(const fs::path& folder, bool on)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
               && (flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        close(fd);
    return set;
}

} // namespace

// A folder that keeps every name it is given: no temporary file could be
// taken away again, so NAME.ASM is written in place, as a redirection writes
// it, new or old, and nothing else is left there.
TEST(WholeOrUntouched, AppendOnlyFolderIsWrittenInPlace)
{
    if (VARNO_PORTABLE_BUILD)
        GTEST_SKIP() << "built with VARNO_PORTABLE_POSIX: no statx or file flags to tell an append-only folder by";
    for (bool previous : {false, true}) {
        scratch_directory directory;
        fs::path folder = directory / "append-only";
        fs::create_directory(folder);
        write_file(folder / "NAME.A", nops(3));
        if (previous)
            write_file(folder / "NAME.ASM", previous_output);
        if (!set_append_only(folder, true))
            GTEST_SKIP() << "cannot make " << folder << " append-only (" << std::strerror(errno)
                         << "): it takes root and a file system that keeps the flag";
        ending end = live_run(folder).finish();
        std::set<std::string> names = names_in(folder);
        set_append_only(folder, false);

        EXPECT_EQ(end.status, 0) << previous << ": " << end.errors;
        EXPECT_EQ(read_file(folder / "NAME.ASM"), nops_out(3)) << previous;
        EXPECT_EQ(names, (std::set<std::string> {"NAME.A", "NAME.ASM"})) << previous;
    }
}
