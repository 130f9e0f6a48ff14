// peak_memory PROGRAM [ARGUMENTS...]: runs the program and prints its peak
// resident set size in kilobytes on standard output; exits with its status.
//
// A process's peak counts the pages it inherited before exec, so a program
// started straight from a test that holds a large source in memory would
// report the test's size.  Started from this small process it reports its
// own.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 125;
    pid_t child = fork();
    if (child < 0)
        return 125;
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) < 0)
        return 125;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
