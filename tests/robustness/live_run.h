// A run of the real executable that the test can act on while it waits for
// input: started in a folder, fed through a FIFO it holds, ended by the
// test or by the end of its input.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/run_varno.h"

// How a run ended: its exit status, or the signal that ended it.
struct ending {
    int status = -1;
    int signal = 0;
    bool dumped_core = false;
    std::string errors;
};

// "varno NAME" started in a folder and left running, so the test can act
// while it waits for input.  `in_child` runs in the new process just before
// the program starts (limits, signal dispositions, another user).
class live_run {
public:
    explicit live_run(const std::filesystem::path& directory, const std::function<void()>& in_child = {},
                      const std::filesystem::path& program = varno_executable, const std::string& base_name = "NAME")
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(ends[1], STDERR_FILENO);
            if (chdir(directory.c_str()) != 0)
                _exit(126);
            if (in_child)
                in_child();
            char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(base_name.c_str()), nullptr};
            execv(arguments[0], arguments);
            _exit(127);
        }
        close(ends[1]);
        errors_fd_ = ends[0];
    }

    ~live_run()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (errors_fd_ >= 0)
            close(errors_fd_);
    }

    live_run(const live_run&) = delete;
    live_run& operator=(const live_run&) = delete;

    pid_t pid() const { return pid_; }
    int errors_fd() const { return errors_fd_; }

    // Reads standard error until it holds `text`; false when it ended first.
    bool wait_for_errors(std::string_view text)
    {
        while (errors_.find(text) == std::string::npos)
            if (!read_errors())
                return false;
        return true;
    }

    ending finish()
    {
        while (read_errors()) {
        }
        int wait_status = 0;
        while (waitpid(pid_, &wait_status, 0) < 0)
            if (errno != EINTR)
                throw std::runtime_error("waitpid failed");
        pid_ = -1;
        ending end;
        end.errors = errors_;
        if (WIFEXITED(wait_status))
            end.status = WEXITSTATUS(wait_status);
        if (WIFSIGNALED(wait_status)) {
            end.signal = WTERMSIG(wait_status);
            end.dumped_core = WCOREDUMP(wait_status);
        }
        return end;
    }

private:
    bool read_errors()
    {
        char block[4096];
        ssize_t got;
        do
            got = read(errors_fd_, block, sizeof block);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return false;
        errors_.append(block, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int errors_fd_ = -1;
    std::string errors_;
};

// A source that is a FIFO the test holds open: the run reads what the test
// feeds, then waits for more until the test closes it.  Opened for reading
// and writing, so neither side waits for the other to open it.
class fed_source {
public:
    explicit fed_source(const std::filesystem::path& fifo)
    {
        if (mkfifo(fifo.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo failed");
        fd_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0)
            throw std::runtime_error("cannot open the FIFO");
    }
    ~fed_source() { close_it(); }
    fed_source(const fed_source&) = delete;
    fed_source& operator=(const fed_source&) = delete;

    void feed(std::string_view bytes)
    {
        if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot feed the FIFO");
    }
    void close_it()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// For `in_child`: the run goes on as another user, without groups of its
// own; it ends with status 125 when the switch is refused.
inline std::function<void()> as_user(uid_t user, gid_t group)
{
    return [user, group] {
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)
            _exit(125);
    };
}
