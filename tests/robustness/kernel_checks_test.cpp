// varno writes, creates or replaces only what a plain open of NAME.ASM for
// writing by the same user (a shell redirection) would reach: the kernel's
// checks decide, in a sticky folder of the test's own that anyone may
// write, for root and for an unprivileged user.  The kernel's link and file
// protections (fs.protected_*) may be off here; the same checks with them
// on run in a virtual machine (kernel-vm/).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "folder_state.h"
#include "live_run.h"
#include "other_users.h"
#include "support/repeated.h"
#include "support/run_varno.h"

namespace fs = std::filesystem;

namespace {

const std::string previous_output = "; the output of an earlier run\r\n";
const std::string source = repeated("\tnop\n", 3);
const std::string output = repeated("\tnop\r\n", 3);

struct owner_and_mode {
    uid_t uid = 0;
    gid_t gid = 0;
    unsigned mode = 0;

    bool operator==(const owner_and_mode&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const owner_and_mode& o)
    {
        return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
    }
};

owner_and_mode owner_and_mode_of(const fs::path& file)
{
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return {};
    return {info.st_uid, info.st_gid, info.st_mode & 07777u};
}

void give(const fs::path& file, user_id user)
{
    if (chown(file.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("chown failed on " + file.string());
}

// Who acts in a case.
enum class who { root, unprivileged };

std::optional<user_id> user_for(who role)
{
    if (role == who::root)
        return running_as_root() ? std::optional<user_id>(this_user()) : std::nullopt;
    return unprivileged_user();
}

} // namespace

// One user runs varno in the sticky folder, or in a folder of its own,
// where the previous NAME.ASM (mode 0666) is its own, the other user's, or
// missing.  Where the plain open would be refused, varno says "Can't open"
// and changes nothing; elsewhere the output has the owner and mode of the
// file the plain open reached (a new file: the runner's, 0666 less the
// umask), and it is a new file (replaced) or the same one (written in
// place) by whether the runner may give the new one that owner and rename
// it over the old one.
struct across_users_case {
    const char* name;
    who runner;
    std::optional<who> previous_owner; // none: no previous NAME.ASM
    bool in_shared_folder;             // else a folder owned by the runner
    bool replaced;                     // when the plain open is allowed

    friend void PrintTo(const across_users_case& c, std::ostream* out) { *out << c.name; }
};

class AcrossUsers : public testing::TestWithParam<across_users_case> {};

TEST_P(AcrossUsers, OutputGoesWhereAPlainOpenGoesWithItsAccess)
{
    const across_users_case& c = GetParam();
    std::optional<user_id> runner = user_for(c.runner);
    std::optional<user_id> owner = c.previous_owner ? user_for(*c.previous_owner) : runner;
    if (!runner || !owner || !running_as_root())
        GTEST_SKIP() << "needs root, to make files of two users, and a user 'nobody'";
    shared_scratch scratch;
    fs::path folder = c.in_shared_folder ? scratch.shared() : scratch / "own";
    if (!c.in_shared_folder) {
        fs::create_directory(folder);
        give(folder, *runner);
    }
    write_file(folder / "NAME.A", source);
    fs::permissions(folder / "NAME.A", fs::perms(0644));
    fs::path output_file = folder / "NAME.ASM";
    if (c.previous_owner) {
        write_file(output_file, previous_output);
        fs::permissions(output_file, fs::perms(0666));
        give(output_file, *owner);
    }
    file_state previous = state_of(output_file);
    owner_and_mode access_before = c.previous_owner ? owner_and_mode_of(output_file)
                                                    : owner_and_mode {runner->uid, runner->gid, 0644};
    bool allowed = plain_open_allowed(output_file, become(*runner));

    live_run run(folder, [runner] {
        umask(022);
        if (auto to = become(*runner))
            to();
    }, scratch.program());
    ending end = run.finish();

    if (!allowed) {
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.errors, "Can't open NAME.ASM");
        EXPECT_EQ(state_of(output_file), previous);
    } else {
        EXPECT_EQ(end.status, 0) << end.errors;
        EXPECT_EQ(read_file(output_file), output);
        EXPECT_EQ(owner_and_mode_of(output_file), access_before);
        if (c.previous_owner) {
            EXPECT_EQ(state_of(output_file).inode != previous.inode, c.replaced);
        }
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string> {"NAME.A", "NAME.ASM"}));
}

INSTANTIATE_TEST_SUITE_P(
    KernelChecks, AcrossUsers,
    testing::Values(across_users_case {"root_over_its_own_file", who::root, who::root, true, true},
                    across_users_case {"root_over_a_file_planted_by_another_user", who::root, who::unprivileged, true, true},
                    across_users_case {"root_new_file", who::root, std::nullopt, true, true},
                    across_users_case {"unprivileged_over_its_own_file", who::unprivileged, who::unprivileged, true, true},
                    // A rename by another user cannot replace root's file
                    // in a sticky folder.
                    across_users_case {"unprivileged_over_a_file_of_root", who::unprivileged, who::root, true, false},
                    across_users_case {"unprivileged_new_file", who::unprivileged, std::nullopt, true, true},
                    // The rename could replace it, but the new file would be
                    // the runner's: the owner could not be kept.
                    across_users_case {"unprivileged_in_its_own_folder_over_a_file_of_root", who::unprivileged,
                                       who::root, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The link race: while an unprivileged user runs varno again and again in
// the sticky folder, another user flips NAME.ASM between nothing and a
// symbolic link to a file the runner may not write (read-only, in a folder
// the runner owns, so a rename could replace it).  A plain open through the
// link is refused, or creates NAME.ASM where it stands; so the victim must
// never change, and nothing may appear beside it.
TEST(KernelChecks, LinkRaceNeverReachesAFileThePlainOpenCannotWrite)
{
    std::optional<user_id> runner = unprivileged_user();
    if (!runner)
        GTEST_SKIP() << "running as root, and there is no user 'nobody' to run as";
    // Root makes the attacker another user still; otherwise the attacker
    // is the runner itself, which changes nothing for a plain open.
    user_id attacker = running_as_root() ? user_id {runner->uid - 1, runner->gid - 1} : *runner;
    shared_scratch scratch;
    fs::path victim_folder = scratch / "victim";
    fs::create_directory(victim_folder);
    fs::path victim = victim_folder / "secret";
    write_file(victim, "ORIGINAL SECRET\n");
    fs::permissions(victim, fs::perms(0444));
    if (running_as_root())
        give(victim_folder, *runner);
    file_state victim_before = state_of(victim);
    write_file(scratch.shared() / "NAME.A", source);
    fs::permissions(scratch.shared() / "NAME.A", fs::perms(0644));
    fs::path link = scratch.shared() / "NAME.ASM";

    pid_t flipper = fork();
    ASSERT_GE(flipper, 0);
    if (flipper == 0) {
        if (auto to = become(attacker))
            to();
        for (;;) {
            symlink(victim.c_str(), link.c_str());
            unlink(link.c_str());
        }
    }
    int changed = 0;
    for (int i = 0; i < 200; ++i) {
        live_run run(scratch.shared(), become(*runner), scratch.program());
        run.finish();
        if (state_of(victim) != victim_before || names_in(victim_folder) != std::set<std::string> {"secret"})
            ++changed;
        std::error_code ignored;
        fs::remove(link, ignored);
    }
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);

    EXPECT_EQ(changed, 0) << "runs that reached the victim, of 200";
    EXPECT_EQ(state_of(victim), victim_before);
    EXPECT_EQ(names_in(victim_folder), std::set<std::string> {"secret"});
}

// While the run waits for input, something else takes the name NAME.ASM.
// The rename at the end replaces only what the open reached or what another
// run of the same user left there; anything else (a symbolic link, another
// user's file) stays as it was put, the run says "Can't write" and removes
// its temporary file.
struct changed_name_case {
    const char* name;
    bool needs_root;
    // Puts the new thing at `output`, given the folder's other file `spare`.
    void (*put)(const fs::path& output, const fs::path& spare);
    bool installed;

    friend void PrintTo(const changed_name_case& c, std::ostream* out) { *out << c.name; }
};

class ChangedName : public testing::TestWithParam<changed_name_case> {};

TEST_P(ChangedName, OnlyWhatTheOpenReachedIsReplaced)
{
    const changed_name_case& c = GetParam();
    if (c.needs_root && !running_as_root())
        GTEST_SKIP() << "needs root, to make another user's file";
    scratch_directory directory;
    directory.write("NAME.ASM", previous_output);
    directory.write("spare", "; put in place during the run\r\n");
    fed_source fed(directory / "NAME.A");
    live_run run(directory.path());
    fed.feed(repeated("\tnop\n", 20));
    ASSERT_TRUE(run.wait_for_errors("\r20"));
    c.put(directory / "NAME.ASM", directory / "spare");
    std::string put_there = fs::is_symlink(directory / "NAME.ASM") ? fs::read_symlink(directory / "NAME.ASM").string()
                                                                     : directory.read("NAME.ASM");
    fed.close_it();
    ending end = run.finish();

    if (c.installed) {
        EXPECT_EQ(end.status, 0) << end.errors;
        EXPECT_EQ(directory.read("NAME.ASM"), repeated("\tnop\r\n", 20));
    } else {
        EXPECT_EQ(end.status, 1);
        EXPECT_TRUE(end.errors.ends_with("\rCan't write NAME.ASM\r\n")) << end.errors;
        EXPECT_EQ(fs::is_symlink(directory / "NAME.ASM") ? fs::read_symlink(directory / "NAME.ASM").string()
                                                          : directory.read("NAME.ASM"),
                  put_there);
    }
    EXPECT_TRUE(temporaries_of(directory.path(), "NAME.ASM").empty());
}

INSTANTIATE_TEST_SUITE_P(
    KernelChecks, ChangedName,
    testing::Values(changed_name_case {"symbolic_link", false,
                                       [](const fs::path& output, const fs::path& spare) {
                                           fs::remove(output);
                                           fs::create_symlink(spare, output);
                                       },
                                       false},
                    changed_name_case {"another_users_file", true,
                                       [](const fs::path& output, const fs::path& spare) {
                                           give(spare, {54321, 54321});
                                           fs::rename(spare, output);
                                       },
                                       false},
                    changed_name_case {"another_runs_output", false,
                                       [](const fs::path& output, const fs::path& spare) { fs::rename(spare, output); },
                                       true}),
    [](const auto& info) { return std::string(info.param.name); });
