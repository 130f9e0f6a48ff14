// One run of varno on the files `run.names` names, from opening NAME.A and
// NAME.ASM to the exit status: the road `varno NAME` takes and the
// playground's engine takes too, so both do the same with the same files.
#pragma once

#include "driver/run_state.h"

// Opens both files ("Can't open" ends the process), attaches them to the
// run and processes the source; returns the exit status.
int run_on_files(run_state& run);
