// Everything a run does once both files are open: the line loop, erasing the
// progress count, closing both files, putting the output in its place and
// reporting a failed output.
#pragma once

#include "driver/line_loop.h"
#include "driver/run_state.h"

// Returns the exit status.  The tests also run the reference loop
// (run_lines_one_at_a_time) in place of varno's own.
int process_source(run_state& run, void (*line_loop)(run_state&) = run_line_loop);
