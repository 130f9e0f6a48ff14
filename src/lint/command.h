// The checker's command, `varnolint NAME` and `varnolint --map NAME`, as the
// executable's entry point hands it the command line.
#pragma once

// Ends the process with the command's exit status; it never returns.
int varnolint_command(int argc, char** argv);
