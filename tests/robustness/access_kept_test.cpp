// A replaced NAME.ASM keeps who may do what with it: owner, group, mode,
// its access control list and its other extended attributes; nobody gains
// access by a run and nobody loses it.  The lists are made and read with
// the system's own tools (setfacl, getfacl, setfattr), through the real
// executable.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "folder_state.h"
#include "live_run.h"
#include "other_users.h"
#include "support/process.h"
#include "support/repeated.h"
#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

const std::string previous_output = "; the output of an earlier run\r\n";
const std::string source = repeated("\tnop\n", 3);
const std::string output = repeated("\tnop\r\n", 3);

// Two users with no name and no files: one the list denies, one it grants.
constexpr uid_t denied_user = 54321;
constexpr uid_t granted_user = 54322;

// Every extended attribute of a file, by name, the access control list
// (system.posix_acl_access) among them.
std::map<std::string, std::string> attributes_of(const fs::path& file)
{
    std::map<std::string, std::string> found;
    std::string names(static_cast<std::size_t>(std::max<ssize_t>(listxattr(file.c_str(), nullptr, 0), 0)), '\0');
    names.resize(static_cast<std::size_t>(std::max<ssize_t>(listxattr(file.c_str(), names.data(), names.size()), 0)));
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        std::string name = names.c_str() + at;
        std::string value(static_cast<std::size_t>(std::max<ssize_t>(getxattr(file.c_str(), name.c_str(), nullptr, 0), 0)), '\0');
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(getxattr(file.c_str(), name.c_str(), value.data(), value.size()), 0)));
        found[name] = value;
    }
    return found;
}

// Runs one of the system's tools; its output, or a failed test.
std::string tool(const std::vector<std::string>& command)
{
    process_run run = run_process(fs::current_path(), command);
    EXPECT_TRUE(run.started && run.status == 0) << command[0] << ": " << run.errors;
    return run.output;
}

bool lists_supported(const fs::path& folder)
{
    fs::path probe = folder / "probe";
    write_file(probe, "");
    process_run run = run_process(folder, {"setfacl", "-m", "u:" + std::to_string(granted_user) + ":rw", probe.string()});
    fs::remove(probe);
    return run.started && run.status == 0;
}

bool user_attributes_supported(const fs::path& folder)
{
    fs::path probe = folder / "probe";
    write_file(probe, "");
    bool set = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    fs::remove(probe);
    return set;
}

unsigned mode_of(const fs::path& file)
{
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 07777u;
}

} // namespace

// NAME.ASM denies one user and grants another through its list, and carries
// a user attribute; run as root and as an unprivileged user who owns it,
// the run replaces it and the new file has the same list, attribute and
// mode: the denied user still may not write it.
class AccessKept : public testing::TestWithParam<bool> {};

TEST_P(AccessKept, ListAndAttributesOfTheReplacedFile)
{
    bool as_root = GetParam();
    std::optional<user_id> runner = as_root ? std::optional<user_id>(this_user()) : unprivileged_user();
    if (as_root && !running_as_root())
        GTEST_SKIP() << "needs root";
    if (!runner)
        GTEST_SKIP() << "running as root, and there is no user 'nobody' to run as";
    shared_scratch scratch;
    fs::path folder = scratch / "own";
    fs::create_directory(folder);
    if (!lists_supported(folder) || !user_attributes_supported(folder))
        GTEST_SKIP() << "the file system of " << folder << " keeps no access control lists or no user attributes";
    write_file(folder / "NAME.A", source);
    fs::permissions(folder / "NAME.A", fs::perms(0644));
    fs::path file = folder / "NAME.ASM";
    write_file(file, previous_output);
    fs::permissions(file, fs::perms(0664));
    tool({"setfacl", "-m", "u:" + std::to_string(denied_user) + ":---,u:" + std::to_string(granted_user) + ":rw", file.string()});
    tool({"setfattr", "-n", "user.origin", "-v", "kept by every run", file.string()});
    if (running_as_root()) {
        chown(folder.c_str(), runner->uid, runner->gid);
        chown(file.c_str(), runner->uid, runner->gid);
    }
    std::string list_before = tool({"getfacl", "-n", "-p", file.string()});
    std::map<std::string, std::string> attributes_before = attributes_of(file);
    unsigned mode_before = mode_of(file);
    unsigned long long inode_before = state_of(file).inode;
    ASSERT_EQ(attributes_before.count("system.posix_acl_access"), 1u);

    live_run run(folder, become(*runner), scratch.program());
    ending end = run.finish();

    EXPECT_EQ(end.status, 0) << end.errors;
    EXPECT_EQ(read_file(file), output);
    EXPECT_NE(state_of(file).inode, inode_before) << "written in place, not replaced";
    EXPECT_EQ(tool({"getfacl", "-n", "-p", file.string()}), list_before);
    EXPECT_EQ(attributes_of(file), attributes_before);
    EXPECT_EQ(mode_of(file), mode_before);
    if (running_as_root()) {
        EXPECT_FALSE(plain_open_allowed(file, as_user(denied_user, denied_user)));
        EXPECT_TRUE(plain_open_allowed(file, as_user(granted_user, granted_user)));
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

INSTANTIATE_TEST_SUITE_P(AccessKept, AccessKept, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "as_root" : "as_unprivileged_owner"; });

// The folder has a default list, which any file created there inherits.
// A NAME.ASM without a list of its own gains none by being replaced; a new
// NAME.ASM gets what a plain open creating it gets.
TEST(AccessKept, NoListGainedFromTheFolder)
{
    scratch_directory directory;
    if (!lists_supported(directory.path()))
        GTEST_SKIP() << "the file system of " << directory.path() << " keeps no access control lists";
    for (bool previous : {true, false}) {
        fs::path folder = directory / (previous ? "replaced" : "new");
        fs::create_directory(folder);
        write_file(folder / "NAME.A", source);
        if (previous) {
            write_file(folder / "NAME.ASM", previous_output);
            fs::permissions(folder / "NAME.ASM", fs::perms(0640));
        }
        tool({"setfacl", "-d", "-m", "u:" + std::to_string(granted_user) + ":rw", folder.string()});
        // What a plain open gives a file created now, as the run will see it.
        fs::path control = folder / "control";
        mode_t umask_before = umask(022);
        close(open(control.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
        umask(umask_before);
        std::map<std::string, std::string> expected = previous ? attributes_of(folder / "NAME.ASM") : attributes_of(control);
        unsigned expected_mode = previous ? 0640 : mode_of(control);
        fs::remove(control);

        live_run run(folder, [] { umask(022); });
        ending end = run.finish();

        EXPECT_EQ(end.status, 0) << end.errors;
        EXPECT_EQ(read_file(folder / "NAME.ASM"), output) << previous;
        EXPECT_EQ(attributes_of(folder / "NAME.ASM"), expected) << previous;
        EXPECT_EQ(mode_of(folder / "NAME.ASM"), expected_mode) << previous;
        EXPECT_EQ(names_in(folder), (std::set<std::string> {"NAME.A", "NAME.ASM"})) << previous;
    }
}
