#include "interrupt_check.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/run_varno.h"

namespace {

bool temporary_file_in(const std::filesystem::path& folder, bool with_output = false)
{
    std::error_code gone;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("NAME.ASM.tmp.")
            && (!with_output || entry.file_size(gone) > 0))
            return true;
    return false;
}

pid_t start_in(const std::filesystem::path& folder, const std::string& wine, const std::string& program)
{
    pid_t child = fork();
    if (child != 0)
        return child;
    int null_device = open("/dev/null", O_RDWR);
    dup2(null_device, STDIN_FILENO);
    dup2(null_device, STDOUT_FILENO);
    dup2(null_device, STDERR_FILENO);
    if (chdir(folder.c_str()) == 0)
        execlp(wine.c_str(), wine.c_str(), program.c_str(), "NAME", static_cast<char*>(nullptr));
    _exit(127);
}

int status_of(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

namespace {

struct ending {
    int signal;
    const char* name;
    std::optional<int> status; // as the caller sees it, where it is known
};

// One long run ended by `how` once its temporary file exists.
bool run_ended_by(const ending& how, const std::string& windows_varno, const std::string& wine,
                  const std::string& source)
{
    scratch_directory folder;
    folder.write("NAME.A", source);
    const std::string old_output = "the old output";
    folder.write("NAME.ASM", old_output);

    pid_t child = start_in(folder.path(), wine, windows_varno);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Once output has reached the temporary file, it is marked for deletion;
    // an end outright in the instant between its making and its marking
    // would leave it, as SIGKILL can on other systems.
    while (!temporary_file_in(folder.path(), true) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool seen = temporary_file_in(folder.path(), true);
    kill(child, how.signal);
    int status = status_of(child);

    // The system closes a dead process's handles, and so deletes the marked
    // file, when it notices the end: wine's server a moment after the
    // process is gone.
    auto noticed = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (temporary_file_in(folder.path()) && std::chrono::steady_clock::now() < noticed)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool old_kept = folder.read("NAME.ASM") == old_output;
    bool no_temporary = !temporary_file_in(folder.path());
    bool status_right = !how.status || status == *how.status;
    std::cout << how.name << ": temporary file seen during the run " << seen << ", status " << status
              << (status_right ? "" : " (wrong)") << ", old NAME.ASM kept " << old_kept
              << ", no temporary file left " << no_temporary << "\n";
    return seen && status_right && old_kept && no_temporary;
}

} // namespace

bool check_interrupt(const std::string& windows_varno, const std::string& wine)
{
    std::string source;
    for (int i = 0; i < 2000000; ++i)
        source += "\t.IF\t<cmp ax,bx>,E\n\t.ENDIF\n";
    // SIGINT reaches the program as CTRL_C_EVENT, and wine passes on the low
    // byte of the status it ends with, 0xC000013A.  SIGTERM and SIGHUP end
    // the process with no handler run: the system's deletion of the marked
    // file is all that cleans up.
    const ending endings[] = {{SIGINT, "SIGINT", 0x3A}, {SIGTERM, "SIGTERM", {}}, {SIGHUP, "SIGHUP", {}}};
    bool all_clean = true;
    for (const ending& how : endings)
        all_clean = run_ended_by(how, windows_varno, wine, source) && all_clean;
    return all_clean;
}
