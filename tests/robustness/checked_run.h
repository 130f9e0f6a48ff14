// A run of the real executable on a source, judged by the same independent
// checker the fuzzer uses.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "oracle/run_checker.h"
#include "support/run_varno.h"

// The folder of inputs that once made the fuzzer fail.
extern const std::filesystem::path fuzz_regressions;

struct checked_run {
    varno_run run;
    std::string output;
    run_verdict verdict;
};

// Writes the source as NAME.A in the directory, runs "varno NAME" there and
// checks the output and standard error it leaves.
checked_run run_and_check(const scratch_directory& directory, std::string_view source);
