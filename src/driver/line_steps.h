// The steps every road of the line loop takes with the lines it reads:
// counting them, with the progress every twentieth line, and doing with a
// line all the run does (its label split off, then the expansion).
#pragma once

#include <cstdint>

#include "driver/line_loop.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"

inline constexpr std::int64_t progress_interval = 20;

// Shows the progress count for every twentieth line number that is due,
// up to the current line, in order, and notes the next one due.
[[gnu::cold]] void show_due_progress(diagnostics& report);

// `count` more lines at once, with the progress of each twentieth among
// them.  Inline: the block pass counts every run of lines, so the test is a
// comparison with the next line due rather than a division.
inline void count_lines(diagnostics& report, std::int64_t count)
{
    report.line_number += count;
    if (report.line_number >= report.next_progress_line) [[unlikely]]
        show_due_progress(report);
}

// One more line: `line_number` goes up, and every twentieth line shows.
inline void count_line(diagnostics& report)
{
    count_lines(report, 1);
}

// The current line, counted already: its label, then its expansion.
void process_line(run_state& run, line_done& done);
