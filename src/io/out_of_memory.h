// Running out of memory (very deep nesting under a memory limit) ends the
// run with one line on standard error, counted like a diagnostic, instead of
// an abort and a core dump; the temporary output is removed, so the
// previous NAME.ASM stays as it was.
#pragma once

#include <string_view>

#include "io/diagnostics.h"

// From now on the end for lack of memory reports to `report`, which must
// outlive every allocation that could fail (the executable's one run).
void install_out_of_memory_handler(diagnostics& report);

// For a program with no run of varno's to report to (varnolint): from now on
// the end for lack of memory writes `message` to standard error and ends
// with `status`.  The message must outlive the process (a literal).
void install_out_of_memory_message(std::string_view message, int status);
