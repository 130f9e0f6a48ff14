// Runs the real varno executable in a directory of its own, the way a user
// would, and reports what it did.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

// The executable under test, the one this build made.
extern const std::filesystem::path varno_executable;

using varno_run = process_run;

// Runs varno with these arguments in `directory`.
varno_run run_varno(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                    error_stream errors = error_stream::captured);

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The files in it, by name.
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& file, std::string_view bytes);
std::string read_file(const std::filesystem::path& file);
