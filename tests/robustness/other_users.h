// Runs across users: the users that act, and a scratch folder laid out like
// the system's shared folder for temporary files.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "live_run.h"
#include "support/run_varno.h"

struct user_id {
    uid_t uid;
    gid_t gid;
};

inline bool running_as_root()
{
    return geteuid() == 0;
}

inline user_id this_user()
{
    return {geteuid(), getegid()};
}

// The user unprivileged runs are made as: "nobody" when the tests run as
// root, else the tests' own user; none when root finds no "nobody".
inline std::optional<user_id> unprivileged_user()
{
    if (!running_as_root())
        return this_user();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    return user_id {nobody->pw_uid, nobody->pw_gid};
}

// For `in_child`: nothing to change when the user is the tests' own.
inline std::function<void()> become(user_id user)
{
    if (user.uid == geteuid() && user.gid == getegid())
        return {};
    return as_user(user.uid, user.gid);
}

// A scratch folder any user may enter, holding a copy of varno any user
// can run (whatever the folders above the build allow) and "shared", a
// sticky folder anyone may write and only its owner, the tests' user, may
// clean, as the system's folder for temporary files.
class shared_scratch {
public:
    shared_scratch()
    {
        namespace fs = std::filesystem;
        fs::permissions(scratch_.path(), fs::perms(0755));
        fs::copy_file(varno_executable, program());
        fs::permissions(program(), fs::perms(0755));
        fs::create_directory(shared());
        fs::permissions(shared(), fs::perms(01777));
    }

    std::filesystem::path program() const { return scratch_ / "varno"; }
    std::filesystem::path shared() const { return scratch_ / "shared"; }
    std::filesystem::path operator/(std::string_view name) const { return scratch_ / name; }

private:
    scratch_directory scratch_;
};

// The kernel's own answer to whether the user `in_child` makes may open
// `file` as a shell redirection does, open(O_WRONLY | O_CREAT, 0666),
// asked in a process of that user.  The file is not emptied; one that was
// not there is removed again.
inline bool plain_open_allowed(const std::filesystem::path& file, const std::function<void()>& in_child)
{
    bool was_there = std::filesystem::exists(std::filesystem::symlink_status(file));
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (in_child)
            in_child();
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0 && !was_there)
            unlink(file.c_str());
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
