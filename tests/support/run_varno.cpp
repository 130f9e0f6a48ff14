#include "support/run_varno.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

const std::filesystem::path varno_executable = VARNO_EXECUTABLE;

namespace {

struct pipe_ends {
    int read_end = -1;
    int write_end = -1;

    pipe_ends()
    {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe failed");
        read_end = ends[0];
        write_end = ends[1];
    }
};

[[noreturn]] void become(const std::filesystem::path& directory, const std::vector<std::string>& command,
                         error_stream errors, const pipe_ends& error_pipe, const pipe_ends& output_pipe)
{
    if (errors == error_stream::closed)
        close(STDERR_FILENO);
    else
        dup2(error_pipe.write_end, STDERR_FILENO);
    dup2(output_pipe.write_end, STDOUT_FILENO);
    for (int fd : {error_pipe.read_end, error_pipe.write_end, output_pipe.read_end, output_pipe.write_end})
        close(fd);
    if (chdir(directory.c_str()) != 0)
        _exit(126);
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
}

// Reads both pipes to their ends, side by side, so that neither can fill up
// and stall the child.
void drain(int error_fd, int output_fd, varno_run& run)
{
    pollfd open_ends[2] = {{error_fd, POLLIN, 0}, {output_fd, POLLIN, 0}};
    std::string* into[2] = {&run.errors, &run.output};
    int still_open = 2;
    char block[1 << 16];
    while (still_open > 0) {
        if (poll(open_ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (open_ends[i].fd < 0 || open_ends[i].revents == 0)
                continue;
            ssize_t got = read(open_ends[i].fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                into[i]->append(block, static_cast<std::size_t>(got));
                continue;
            }
            close(open_ends[i].fd);
            open_ends[i].fd = -1;
            --still_open;
        }
    }
}

} // namespace

varno_run run_program(const std::filesystem::path& directory, const std::vector<std::string>& command,
                      error_stream errors)
{
    pipe_ends error_pipe;
    pipe_ends output_pipe;
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        become(directory, command, errors, error_pipe, output_pipe);
    close(error_pipe.write_end);
    close(output_pipe.write_end);
    varno_run run;
    drain(error_pipe.read_end, output_pipe.read_end, run);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    if (WIFEXITED(wait_status))
        run.status = WEXITSTATUS(wait_status);
    return run;
}

varno_run run_varno(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                    error_stream errors)
{
    std::vector<std::string> command {varno_executable.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_program(directory, command, errors);
}

scratch_directory::scratch_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varno-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

scratch_directory::~scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void scratch_directory::write(std::string_view name, std::string_view bytes) const
{
    write_file(path_ / name, bytes);
}

std::string scratch_directory::read(std::string_view name) const
{
    return read_file(path_ / name);
}

bool scratch_directory::exists(std::string_view name) const
{
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}
