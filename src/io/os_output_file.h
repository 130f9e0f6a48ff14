// Opening the output file, NAME.ASM, so that a run replaces it whole or
// leaves it untouched.
//
// When NAME.ASM is, or will be, a regular file, the run writes into a
// temporary file (os_temporary_file.h) in the folder of the file that will
// finally hold the output (after following symbolic links, so a link stays
// a link and its target gets the output); os_install_temporary() renames it
// over that file once it is written and closed without a fault.  It takes
// the mode of the file it replaces, and its owner and group where the
// system allows (as root); a new file gets 0666 less the umask.
//
// Everywhere else the file is written in place, emptied first when it is a
// regular file: a device, FIFO or terminal; a file with more than one hard
// link (every name keeps showing the new output); a file a rename cannot
// replace (a mount point, another user's file in a sticky folder) or one in
// a folder where no new file can be created.
#pragma once

#include <string>

// The descriptor to write the output to; -1 when the file cannot be opened
// for writing or when the name leads to the same file as `source_fd`
// (writing it would destroy the source).
int os_open_output(const std::string& name, int source_fd);
