// Diagnostics, the two fatal reports and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The number of the line being processed: the count of lines read so far.
// Written by the line loop, read by every report.
extern std::int64_t line_number;

// The number of diagnostics so far; the exit status at the end.
extern std::int64_t error_count;

// "\r%d: %s\n" with the current line number; counted, and the run goes on.
void report_error(std::string_view message);

// "\r%s %s\n" for a failed read or write of a whole file, such as
// "\rCan't write NAME.ASM\n"; counted like a diagnostic.
void report_file_fault(std::string_view what, std::string_view name);

// "\r%d: Out of memory\n" with the current line number ("\rOut of memory\n"
// before the first line), counted like a diagnostic.  Allocates nothing.
void report_out_of_memory();

[[noreturn]] void fail_open(std::string_view name);
[[noreturn]] void show_usage();

// Both counters back to 0, as at the start of a run.
void reset_diagnostics();

// `error_count` capped at 255, so a run with diagnostics never exits 0.
int exit_status();
