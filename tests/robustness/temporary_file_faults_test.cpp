// When the temporary file cannot be made (no free inode, no descriptor
// left), the run reports "Can't write NAME.ASM", counts it and leaves the
// previous NAME.ASM exactly as it was: a fault never sends the output into
// NAME.ASM itself.  A name too long for the temporary file's suffix gets a
// shorter temporary name, not a write in place.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "folder_state.h"
#include "live_run.h"
#include "support/repeated.h"
#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

const std::string erase_text = "\r             \r";
const std::string previous_output = "; the output of an earlier run\r\n";
const std::string source = repeated("\tnop\n", 3);
const std::string output = repeated("\tnop\r\n", 3);

// A tmpfs of its own with room for a few files only, mounted on a folder of
// the test's and taken away again at the end.
class small_file_system {
public:
    explicit small_file_system(const fs::path& where) : where_(where)
    {
        fs::create_directory(where_);
        mounted_ = mount("varno-test", where_.c_str(), "tmpfs", 0, "size=1m,nr_inodes=16,mode=0755") == 0;
        error_ = errno;
    }
    ~small_file_system()
    {
        if (mounted_)
            umount2(where_.c_str(), MNT_DETACH);
    }
    small_file_system(const small_file_system&) = delete;
    small_file_system& operator=(const small_file_system&) = delete;

    bool mounted() const { return mounted_; }
    std::string why_not() const { return std::strerror(error_); }

    // Creates empty files until no inode is left.
    void use_every_inode() const
    {
        for (int i = 0;; ++i) {
            int fd = open((where_ / ("filler" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST)
                break;
            if (fd >= 0)
                close(fd);
        }
    }

private:
    fs::path where_;
    bool mounted_ = false;
    int error_ = 0;
};

// Only the standard three descriptors are open when the limit is set, so
// that the count is exact whatever the test process holds.
void limit_descriptors(rlim_t count)
{
    close_range(3, ~0u, 0);
    rlimit value {count, count};
    setrlimit(RLIMIT_NOFILE, &value);
}

// For `in_child`: from here on the system call `number` fails with EPERM
// in this process and the program it starts, whatever it is asked.
void make_fail(long number)
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter {static_cast<unsigned short>(std::size(program)), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        _exit(125);
}

} // namespace

// No inode left for the temporary file: "Can't write", counted, and the
// previous NAME.ASM untouched; with no previous one the open itself fails,
// as a shell redirection's would ("Can't open"), and nothing is created.
TEST(TemporaryFileFaults, NoFreeInodeLeavesNameAsmAsItWas)
{
    scratch_directory directory;
    small_file_system small(directory / "small");
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.why_not() << "); it takes root";
    fs::path folder = directory / "small";
    write_file(folder / "NAME.A", source);
    for (bool previous : {true, false}) {
        if (previous)
            write_file(folder / "NAME.ASM", previous_output);
        small.use_every_inode();
        file_state before = state_of(folder / "NAME.ASM");
        std::set<std::string> names_before = names_in(folder);

        live_run run(folder);
        ending end = run.finish();

        EXPECT_EQ(end.status, 1) << previous;
        EXPECT_EQ(end.errors, previous ? erase_text + "\rCan't write NAME.ASM\r\n" : "Can't open NAME.ASM");
        EXPECT_EQ(state_of(folder / "NAME.ASM"), before) << previous;
        EXPECT_EQ(names_in(folder), names_before) << previous;
        fs::remove(folder / "NAME.ASM");
    }
}

// Under `ulimit -n` with every small count: the run either installs the
// whole output or fails with "Can't open" or "Can't write" and leaves the
// previous NAME.ASM, or its absence, exactly as it was.  With five
// descriptors (the standard three, the source and NAME.ASM) the temporary
// file cannot be made.
TEST(TemporaryFileFaults, FewDescriptorsNeverCostThePreviousOutput)
{
    for (rlim_t count : {4, 5, 6, 7, 8, 16}) {
        for (bool previous : {true, false}) {
            scratch_directory directory;
            directory.write("NAME.A", source);
            if (previous)
                directory.write("NAME.ASM", previous_output);
            file_state before = state_of(directory / "NAME.ASM");
            std::set<std::string> names_before = names_in(directory.path());

            live_run run(directory.path(), [count] { limit_descriptors(count); });
            ending end = run.finish();

            std::string what = "ulimit -n " + std::to_string(count) + (previous ? ", previous" : ", new");
            if (end.status == 0) {
                EXPECT_EQ(directory.read("NAME.ASM"), output) << what;
            } else {
                EXPECT_EQ(end.status, 1) << what;
                EXPECT_TRUE(end.errors == "Can't open NAME.ASM"
                            || end.errors == erase_text + "\rCan't write NAME.ASM\r\n")
                    << what << ": " << testing::PrintToString(end.errors);
                EXPECT_EQ(state_of(directory / "NAME.ASM"), before) << what;
            }
            if (count == 5) {
                EXPECT_EQ(end.status, 1) << what;
            }
            std::set<std::string> names_after = names_in(directory.path());
            names_after.erase("NAME.ASM");
            names_before.erase("NAME.ASM");
            EXPECT_EQ(names_after, names_before) << what;
        }
    }
}

// NAME.ASM has the longest name a folder holds (255 bytes), so the name,
// ".tmp." and the random letters cannot all be the temporary file's name:
// the temporary file keeps less of the final name, and the run still
// replaces NAME.ASM whole, keeping its mode.
TEST(TemporaryFileFaults, LongestNameStillGetsATemporaryFile)
{
    const std::string base(251, 'n');
    const std::string final_name = base + ".ASM";
    scratch_directory directory;
    directory.write(final_name, previous_output);
    fs::permissions(directory / final_name, fs::perms(0604));
    file_state before = state_of(directory / final_name);
    fed_source fed(directory / (base + ".A"));
    std::set<std::string> names_before = names_in(directory.path());

    live_run run(directory.path(), {}, varno_executable, base);
    fed.feed(repeated("\tnop\n", 20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    std::set<std::string> added = names_in(directory.path());
    for (const std::string& name : names_before)
        added.erase(name);
    ASSERT_EQ(added.size(), 1u);
    const std::string& temporary = *added.begin();
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_NE(temporary.find(".tmp."), std::string::npos) << temporary;
    EXPECT_TRUE(final_name.starts_with(temporary.substr(0, temporary.find(".tmp.")))) << temporary;
    fed.close_it();
    ending end = run.finish();

    EXPECT_EQ(end.status, 0) << end.errors;
    EXPECT_EQ(read_file(directory / final_name), repeated("\tnop\r\n", 20));
    file_state after = state_of(directory / final_name);
    EXPECT_NE(after.inode, before.inode) << "written in place, not replaced";
    EXPECT_EQ(after.mode, 0604u);
    EXPECT_EQ(names_in(directory.path()), names_before);
}

// The temporary file is made, but handing on the old file's owner, an
// extended attribute or the mode fails: "Can't write", and NAME.ASM keeps
// its content, date and mode, with no temporary file left.
TEST(TemporaryFileFaults, AttributesThatCannotBeHandedOnKeepNameAsm)
{
    struct failing_call {
        const char* name;
        long number;
    };
    for (failing_call call : {failing_call {"fchown", SYS_fchown}, {"fsetxattr", SYS_fsetxattr}, {"fchmod", SYS_fchmod}}) {
        scratch_directory directory;
        directory.write("NAME.A", source);
        directory.write("NAME.ASM", previous_output);
        fs::permissions(directory / "NAME.ASM", fs::perms(0640));
        const std::string note = "kept";
        if (setxattr((directory / "NAME.ASM").c_str(), "user.note", note.data(), note.size(), 0) != 0)
            GTEST_SKIP() << "the file system of " << directory.path() << " keeps no user attributes";
        file_state before = state_of(directory / "NAME.ASM");

        live_run run(directory.path(), [number = call.number] { make_fail(number); });
        ending end = run.finish();

        EXPECT_EQ(end.status, 1) << call.name << ": " << end.errors;
        EXPECT_EQ(end.errors, erase_text + "\rCan't write NAME.ASM\r\n") << call.name;
        EXPECT_EQ(state_of(directory / "NAME.ASM"), before) << call.name;
        EXPECT_EQ(names_in(directory.path()), (std::set<std::string> {"NAME.A", "NAME.ASM"})) << call.name;
    }
}
