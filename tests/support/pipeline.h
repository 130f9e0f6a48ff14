// Runs the whole per-line pipeline on bytes in memory, as one run of the
// program would on a source file holding them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/line_marks.h"

struct pipeline_result {
    std::string output;
    std::string errors;
    int status;
    std::int64_t open_blocks;  // the blocks still open at the end
    std::int64_t labels_taken; // the label numbers the run took
};

// The road a run's lines take: varno's own loop, with the block pass's marks
// by the given form (the fastest when none is given), or the reader's
// careful road alone, one line at a time, as the reference.
struct pipeline_road {
    line_marker marker = nullptr;
    bool one_line_at_a_time = false;
};

pipeline_result run_pipeline(std::string_view source, pipeline_road road = {});

// The same on a file, read through the system in the reader's blocks.
pipeline_result run_pipeline_on_file(const std::filesystem::path& source, pipeline_road road = {});
