// Diagnostics, the two fatal reports and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/progress_text.h"
#include "io/text_sink.h"

// Where a run's reports go and what it has counted for them.
struct diagnostics {
    // Standard error, unbuffered, from the start.
    diagnostics() { attach_sink(standard_error, 2, false); }

    text_sink standard_error;
    // The number of the line being processed: the count of lines read so
    // far.  Written by the line loop, read by every report.
    std::int64_t line_number = 0;
    // The number of diagnostics so far; the exit status at the end.
    std::int64_t error_count = 0;
    // The progress count as last shown, and the line number whose count
    // shows next (0 until the line loop first counts).
    progress_text progress;
    std::int64_t next_progress_line = 0;
};

// "\r%d: %s\n" with the current line number; counted, and the run goes on.
void report_error(diagnostics& report, std::string_view message);

// "\r%s %s\n" for a failed read or write of a whole file, such as
// "\rCan't write NAME.ASM\n"; counted like a diagnostic.
void report_file_fault(diagnostics& report, std::string_view what, std::string_view name);

// "\r%d: Out of memory\n" with the current line number ("\rOut of memory\n"
// before the first line), counted like a diagnostic.  Allocates nothing.
void report_out_of_memory(diagnostics& report);

[[noreturn]] void fail_open(diagnostics& report, std::string_view name);
[[noreturn]] void show_usage(diagnostics& report);

// `error_count` capped at 255, so a run with diagnostics never exits 0.
int exit_status(const diagnostics& report);
