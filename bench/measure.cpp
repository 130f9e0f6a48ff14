// measure RUNS IN OUT PROGRAM [ARGS...]: runs the program RUNS times, with
// standard input from IN and standard output to OUT ("-" leaves either as
// it is) and standard error to /dev/null, and prints the median wall-clock
// time in seconds and the largest peak resident set in KiB.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

// posix_spawn starts the program without a copy of this one, so the peak
// resident set counts the program's own pages only.
pid_t start_program(char** argv, const char* in, const char* out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (std::string_view(in) != "-")
        posix_spawn_file_actions_addopen(&actions, 0, in, O_RDONLY, 0);
    if (std::string_view(out) != "-")
        posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int failure = posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        std::fprintf(stderr, "measure: cannot run %s\n", argv[0]);
        std::exit(1);
    }
    return child;
}

// One run: its wall-clock seconds, and its peak resident set in `peak_kib`.
double run_once(char** argv, const char* in, const char* out, long& peak_kib)
{
    auto start = std::chrono::steady_clock::now();
    pid_t child = start_program(argv, in, out);
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("measure");
        std::exit(1);
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
    return elapsed.count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: measure RUNS IN OUT PROGRAM [ARGS...]\n");
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> seconds;
    long peak_kib = 0;
    for (int i = 0; i < runs; ++i)
        seconds.push_back(run_once(argv + 4, argv[2], argv[3], peak_kib));
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %ld\n", seconds[seconds.size() / 2], peak_kib);
    return 0;
}
