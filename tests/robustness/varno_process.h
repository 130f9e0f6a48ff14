// Runs the real varno executable in a directory of its own, the way a user
// would, and reports what it did.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The executable under test, from the command line of the test program.
extern std::filesystem::path varno_executable;

// The small launcher that measures the peak memory of what it runs.
extern std::filesystem::path peak_memory_launcher;

// The folder of inputs that once made the fuzzer fail.
extern std::filesystem::path fuzz_regressions;

enum class error_stream { captured, closed };

struct varno_run {
    int status = -1;        // the exit status, or -1 when it did not exit
    std::string errors;     // what it wrote to standard error
    std::string output;     // what it wrote to standard output
};

varno_run run_varno(const std::filesystem::path& directory, std::string_view base_name,
                    error_stream errors = error_stream::captured);

// The same run started through the launcher, which measures it: the peak
// resident set size of varno alone, in kilobytes.
long peak_rss_kb_of_run(const std::filesystem::path& directory, std::string_view base_name);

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

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& file, std::string_view bytes);
std::string read_file(const std::filesystem::path& file);
