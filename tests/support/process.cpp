/*
 * Forks a child, collects its output through pipes and tells a failed start apart from a program
 * that ran. The child rewires its descriptors and executes the program; the parent closes its own
 * write ends, drains output and errors, waits for the child, and last reads a third pipe that
 * carries a record only if the start failed. That order matters: waiting before draining could
 * leave a child blocked on a full pipe forever.
 */
#include "support/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// There is no destructor: an end stays open until code closes it by number, or until exec or exit
// does so in the child.
struct pipe_ends {
    int read_end = -1;
    int write_end = -1;

    explicit pipe_ends(int flags = 0)
    {
        int ends[2];
        if (pipe2(ends, flags) != 0)
            throw std::runtime_error("pipe failed");
        read_end = ends[0];
        write_end = ends[1];
    }
};

// Why the child never became the program: the step that failed and errno.
struct start_failure {
    int step; // 0: entering the directory, 1: executing the program
    int error;
};

[[noreturn]] void report_start_failure(int report_fd, int step)
{
    // errno is saved first, because write may change it.
    start_failure failure {step, errno};
    ssize_t ignored = write(report_fd, &failure, sizeof failure);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice. 127 is the shell's status for a command not found.
    _exit(127);
}

// In the child.  Only calls that are safe between fork and exec: the
// argument vector was built before the fork.
[[noreturn]] void become(const char* directory, char* const* argv, error_stream errors, const pipe_ends& output_pipe,
                         const pipe_ends& error_pipe, const pipe_ends& report_pipe)
{
    dup2(output_pipe.write_end, STDOUT_FILENO);
    if (errors == error_stream::closed)
        close(STDERR_FILENO);
    else
        dup2(errors == error_stream::merged ? output_pipe.write_end : error_pipe.write_end, STDERR_FILENO);
    // The report pipe's write end is left out, since the steps below may still need it; a
    // successful exec closes it through O_CLOEXEC. The copies made by dup2 lack that flag and stay
    // open in the program.
    for (int fd : {output_pipe.read_end, output_pipe.write_end, error_pipe.read_end, error_pipe.write_end,
                   report_pipe.read_end})
        close(fd);
    // This comes before exec, so a relative program path containing a slash is resolved against
    // `directory`, not the parent's own.
    if (chdir(directory) != 0)
        report_start_failure(report_pipe.write_end, 0);
    // execvp returns only on failure, so the next line needs no test.
    execvp(argv[0], argv);
    report_start_failure(report_pipe.write_end, 1);
}

// Reads the pipes to their ends, side by side, so that neither can fill up
// and stall the child.
void drain(std::vector<pollfd> open_ends, const std::vector<std::string*>& into)
{
    // The two vectors run parallel: bytes from open_ends[i] go to into[i].
    std::size_t still_open = open_ends.size();
    char block[1 << 16];
    while (still_open > 0) {
        if (poll(open_ends.data(), open_ends.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (std::size_t i = 0; i < open_ends.size(); ++i) {
            // poll ignores negative descriptors, so a finished pipe keeps its slot and the indexes
            // still match. Testing for any event, not just POLLIN, also catches a hang-up, where
            // read then returns 0.
            if (open_ends[i].fd < 0 || open_ends[i].revents == 0)
                continue;
            ssize_t got = read(open_ends[i].fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                into[i]->append(block, static_cast<std::size_t>(got));
                continue;
            }
            // Reached at end of file or on a read error other than EINTR; either one finishes this
            // pipe.
            close(open_ends[i].fd);
            open_ends[i].fd = -1;
            --still_open;
        }
    }
}

int wait_for(pid_t child)
{
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    // An exit with status 3 gives 3; death by a signal gives -1.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// The reason the child sent, or "" when it became the program.
std::string start_failure_text(int report_fd, const std::filesystem::path& directory, const std::string& program)
{
    start_failure failure {};
    ssize_t got;
    while ((got = read(report_fd, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report_fd);
    // A successful exec closes the write end with nothing written, so read returns 0 and the start
    // counts as good.
    if (got != static_cast<ssize_t>(sizeof failure))
        return "";
    std::string what = failure.step == 0 ? "cannot enter " + directory.string() : "cannot run " + program;
    return what + ": " + std::strerror(failure.error) + "\n";
}

} // namespace

process_run run_process(const std::filesystem::path& directory, const std::vector<std::string>& command,
                        error_stream errors)
{
    if (command.empty())
        throw std::invalid_argument("run_process: no program");
    std::vector<char*> argv;
    // The pointers refer to the strings in `command`, which stay unchanged until exec; execvp
    // wants non-const pointers.
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::string directory_text = directory.string();

    pipe_ends output_pipe;
    pipe_ends error_pipe;
    pipe_ends report_pipe(O_CLOEXEC);
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        become(directory_text.c_str(), argv.data(), errors, output_pipe, error_pipe, report_pipe);
    // Until these copies are closed the pipes have a writer in this very process, and drain would
    // never see their end.
    for (int fd : {output_pipe.write_end, error_pipe.write_end, report_pipe.write_end})
        close(fd);

    process_run run;
    drain({{output_pipe.read_end, POLLIN, 0}, {error_pipe.read_end, POLLIN, 0}}, {&run.output, &run.errors});
    run.status = wait_for(child);
    std::string failure = start_failure_text(report_pipe.read_end, directory, command.front());
    // After a failed start `status` is 127, so only `started` tells that from a program that
    // itself exited with 127.
    run.started = failure.empty();
    (errors == error_stream::merged ? run.output : run.errors) += failure;
    return run;
}
