#include "interrupt_check.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/run_varno.h"

namespace {

bool temporary_file_in(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("NAME.ASM.tmp."))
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

bool check_interrupt(const std::string& windows_varno, const std::string& wine)
{
    scratch_directory folder;
    std::string source;
    for (int i = 0; i < 2000000; ++i)
        source += "\t.IF\t<cmp ax,bx>,E\n\t.ENDIF\n";
    folder.write("NAME.A", source);
    const std::string old_output = "the old output";
    folder.write("NAME.ASM", old_output);

    pid_t child = start_in(folder.path(), wine, windows_varno);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!temporary_file_in(folder.path()) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool seen = temporary_file_in(folder.path());
    kill(child, SIGINT);
    int status = status_of(child);

    // wine passes on the low byte of the Windows status, 0xC000013A.
    bool ended_by_control_c = status == 0x3A;
    bool old_kept = folder.read("NAME.ASM") == old_output;
    bool no_temporary = !temporary_file_in(folder.path());
    std::cout << "temporary file seen during the run: " << seen << "\nstatus after SIGINT: " << status
              << " (0x3A expected)\nold NAME.ASM kept: " << old_kept << "\nno temporary file left: " << no_temporary
              << "\n";
    return seen && ended_by_control_c && old_kept && no_temporary;
}
