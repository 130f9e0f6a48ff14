// Everything a run does once both files are open: the line loop, erasing the
// progress count, closing both files, putting the output in its place and
// reporting a failed output.
#pragma once

// Returns the exit status.
int process_source();

