// Starting a program and collecting what it writes.  Shared by the test
// suites and the standalone end-to-end harness, so it needs nothing but the
// standard library and the system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What becomes of the program's standard error.
enum class error_stream {
    captured, // collected on its own, in `errors`
    merged,   // collected with standard output, in `output`, in the order written
    closed,   // descriptor 2 is closed before the program starts
};

struct process_run {
    bool started = false;   // false when the program could not be run at all
    int status = -1;        // the exit status, or -1 when it did not exit
    std::string output;     // what it wrote to standard output
    std::string errors;     // what it wrote to standard error, when captured
};

// Runs `command` in `directory`.  The program, first in `command`, is a path,
// or a name looked up on PATH.  When it cannot be started, `started` is false
// and the reason is in `errors` (in `output` when merged).
process_run run_process(const std::filesystem::path& directory, const std::vector<std::string>& command,
                        error_stream errors = error_stream::captured);
