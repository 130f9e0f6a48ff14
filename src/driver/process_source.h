// Everything a run does once both files are open: the line loop, erasing the
// progress count, closing both files, putting the output in its place and
// reporting a failed output.
#pragma once

#include "driver/run_state.h"

// Returns the exit status.
int process_source(run_state& run);
