// Everything a run does once both files are open: the line loop, erasing the
// progress count, closing both files and reporting a failed output.
#pragma once

// Returns the exit status.
int process_source();

// Puts every counter, buffer and table of the program back to its state at
// the start of a run, so one process can carry out many runs (tests, fuzzing).
void reset_run_state();
