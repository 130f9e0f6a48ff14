// One run of varno's own per-line step over a source held in memory, with
// the output and standard error captured, and what every step did handed
// to observers.  Nothing is parsed here that varno does not parse itself:
// the reader, label splitting, classification and expansion are the real
// ones.
#pragma once

#include <cstddef>
#include <vector>

#include "expand/block_stack.h"
#include "lint/line_step.h"
#include "lint/source_text.h"

struct run_end {
    // Where the reader stopped: the end of the source, or a Control-Z that
    // begins a line.
    std::size_t stop_offset = 0;
    bool stopped_at_control_z = false;
    std::vector<block> open_blocks; // level 1 first
};

class line_observer {
public:
    virtual ~line_observer() = default;
    virtual void see(const line_step& step) = 0;
    virtual void finish(const run_end&) {}
};

void trace_run(const source_text& source, const std::vector<line_observer*>& observers);

// The source offset of the byte the reader stored at `index` of the line:
// the carriage returns it dropped on the way are counted back in.
std::size_t source_offset(const source_text& source, const line_step& step, std::size_t index);
