// Whole runs recorded on disk.  A recorded case is a source, X.A, and what
// one run of the real executable on a copy of it (as NAME.A, "varno NAME")
// left, in files beside it that share its base name:
//   X.ASM     the output file, byte for byte
//   X.stderr  standard error, byte for byte
//   X.status  the exit status in decimal
// The golden cases are folders, tests/golden/<case>/NAME.A and the rest; the
// fuzz regressions are files side by side in fuzz/regressions.
// `bash scripts/golden.sh list` lists both, `bash scripts/golden.sh update`
// records them again after an intended change.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct recorded_run {
    std::string output;
    std::string errors;
    int status = -1;
};

// tests/golden: one folder a case.
std::filesystem::path golden_folder();

// The source of every golden case, tests/golden/<case>/NAME.A, whether that
// file is there or not (a folder without it is a broken case, not none).
std::vector<std::string> golden_sources();

// Every X.A directly in the folder, in name order.
std::vector<std::string> sources_in(const std::filesystem::path& folder);

// The files in the folder that are neither a source nor recorded beside one.
std::vector<std::string> stray_files(const std::filesystem::path& folder);

// The files recorded beside the source; throws when one is missing.
recorded_run read_recorded_run(const std::filesystem::path& source);

// Copies the source into a scratch directory as NAME.A and runs "varno NAME"
// there.  Anything written to standard output ends up in `stray_output`.
recorded_run run_on_copy(const std::filesystem::path& source, std::string* stray_output = nullptr);

// A GoogleTest check that `actual` is what is recorded beside the source.
void expect_recorded_run(const std::filesystem::path& source, const recorded_run& actual);

// A GoogleTest test name from a case name: letters, digits and "_" only.
std::string test_name_of(std::string_view case_name);
