// Runs the whole per-line pipeline on bytes in memory, as one run of the
// program would on a source file holding them.
#pragma once

#include <string>
#include <string_view>

struct pipeline_result {
    std::string output;
    std::string errors;
    int status;
};

pipeline_result run_pipeline(std::string_view source);
