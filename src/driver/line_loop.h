// The line loop: every line is read by one road, counted, shown every
// twentieth time, has its label split off and is then expanded.  varno runs
// the loop whole, by the block pass where it can; varnolint takes the same
// steps one line at a time and looks at each.
#pragma once

#include <string_view>

#include "analysis/classify_line.h"
#include "analysis/split_label.h"
#include "driver/run_state.h"

// What one step did with one line.  The views are of the current line and
// hold until the next step.
struct line_done {
    std::string_view line;    // the line as the reader delivered it
    label_cut label;          // the label cut off its start, if any
    directive_line directive; // what the rest of it is
};

// How the step went: a plain line (no label, no directive: written as it
// stands, `done` left as it was), any other line, or none because the input
// has ended.
enum class line_road { plain, processed, ended };

// Takes the next line, fast when it lies whole in the read block and
// careful when it does not, and does with it all that the run does.
line_road process_next_line(run_state& run, line_done& done);

// The same, with `done` filled in for a plain line too; false at the end.
bool watch_next_line(run_state& run, line_done& done);

// The next line by the reader's careful road alone (read_line).
line_road process_next_line_carefully(run_state& run, line_done& done);

// The whole loop, as varno runs it: lines a stretch of the read block at a
// time (block_pass.h), and by the careful road where the pass takes none.
void run_line_loop(run_state& run);

// The whole loop by the careful road alone, one line at a time: the
// reference the block pass is tested against.
void run_lines_one_at_a_time(run_state& run);
