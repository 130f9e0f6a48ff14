// Runs the real varno executable in a scratch directory of its own and
// collects what it wrote to standard error and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct scratch_directory {
    std::filesystem::path path;

    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
};

struct varno_run {
    std::string errors;
    int status;
};

// `shell_suffix` is appended to the command as the shell sees it, such as
// "2>&-" to start varno with standard error closed.
varno_run run_varno(const scratch_directory& where, const std::vector<std::string>& arguments,
                    const std::string& shell_suffix = "");
