// The steps every road of the line loop takes with the lines it reads:
// counting them, with the progress every twentieth line, and doing with a
// line all the run does (its label split off, then the expansion).
#pragma once

#include <cstdint>

#include "driver/line_loop.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"

// One more line: `line_number` goes up, and every twentieth line shows.
void count_line(diagnostics& report);

// `count` more lines at once, with the progress of each twentieth among
// them, in order.
void count_lines(diagnostics& report, std::int64_t count);

// The current line, counted already: its label, then its expansion.
void process_line(run_state& run, line_done& done);
