// Running the tools a test needs, and the files they read and write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct command_result {
    bool started = false;  // false when the program could not be run at all
    int exit_status = -1;  // the status it ended with, -1 after a signal
    std::string output;    // standard output and standard error together
};

// Runs `arguments` (the program first, looked up on PATH) in `directory`.
command_result run_command(const std::vector<std::string>& arguments, const std::string& directory);

std::optional<std::string> read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& contents);
