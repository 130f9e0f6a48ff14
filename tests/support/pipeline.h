// Runs the whole per-line pipeline on bytes in memory, as one run of the
// program would on a source file holding them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct pipeline_result {
    std::string output;
    std::string errors;
    int status;
    std::int64_t open_blocks;  // the blocks still open at the end
    std::int64_t labels_taken; // the label numbers the run took
};

pipeline_result run_pipeline(std::string_view source);
