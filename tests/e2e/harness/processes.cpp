/*
 * Runs one external program to its end and returns its output and exit status, and reads and
 * writes whole files in binary. run_command forks: the child joins both output streams to a pipe,
 * changes directory and execs, while the parent drains the pipe to end of file and only then
 * collects the status.
 */
#include "processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// In the child: the exit status 127 with a message says the tool is missing.
[[noreturn]] void exec_in(const std::vector<std::string>& arguments, const std::string& directory, int output_fd)
{
    dup2(output_fd, STDOUT_FILENO);
    dup2(output_fd, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) {
        std::perror(directory.c_str());
        _exit(126);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp finds the end of the arguments by this null pointer; the others point into the
    // caller's strings.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

std::string drain(int fd)
{
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

}  // namespace

command_result run_command(const std::vector<std::string>& arguments, const std::string& directory)
{
    command_result result;
    int pipe_fds[2];
    if (arguments.empty() || pipe(pipe_fds) != 0)
        return result;
    pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        exec_in(arguments, directory, pipe_fds[1]);
    }
    // read reports end of file only once no write end is open, so the parent closes its own before
    // draining.
    close(pipe_fds[1]);
    if (child < 0) {
        close(pipe_fds[0]);
        return result;
    }
    // Draining comes before waitpid: a child blocked on a full pipe would never end.
    result.output = drain(pipe_fds[0]);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A death by signal gives -1 and still counts as started.
    result.started = result.exit_status != 127 && result.exit_status != 126;
    return result;
}

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool write_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out.flush());
}
