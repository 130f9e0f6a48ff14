// Diagnostics, the two fatal reports and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern std::int64_t error_count;

// "\r%d: %s\n" with the current line number; counted, and the run goes on.
void report_error(std::string_view message);

// "\r%s %s\n" for a failed read or write of a whole file, such as
// "\rCan't write NAME.ASM\n"; counted like a diagnostic.
void report_file_fault(std::string_view what, std::string_view name);

[[noreturn]] void fail_open(std::string_view name);
[[noreturn]] void show_usage();

// `error_count` capped at 255, so a run with diagnostics never exits 0.
int exit_status();
