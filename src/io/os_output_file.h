// Opening the output file, NAME.ASM, so that a run replaces it whole or
// leaves it untouched, and never writes a file that a plain open of
// NAME.ASM for writing, as a shell redirection makes, would be refused.
//
// NAME.ASM is opened once as the shell opens it (created when missing), so
// the system follows any symbolic link and applies all of its checks; that
// open decides.  When it reached a regular file with one name, the run
// writes into a temporary file (os_temporary_file.h) in the folder of that
// very file, and os_install_temporary() renames it over the file once it is
// written and closed without a fault.  The temporary file takes the
// replaced file's owner, group, mode and extended attributes (its access
// control list among them); a new file gets what the open gave it (0666
// less the umask, this user's).
//
// The file is written in place, through that same open, where it cannot be
// replaced by what it is: a device, FIFO or terminal (never emptied); a
// regular file (emptied first) with more than one hard link, or that is a
// mount point, or another user's file whose owner or group this user
// cannot give away, or one in a folder where this user may not create a
// file, or one a rename cannot replace (another user's file in a sticky
// folder).  A fault never sends the output there.
#pragma once

#include <string>

// os_open_output answers a descriptor to write the output to, or one of
// these.
// The name cannot be opened for writing, or leads to the same file as
// `source_fd` (writing it would destroy the source): "Can't open".
inline constexpr int output_refused = -1;
// It could be opened, but no temporary file could be made beside it (no
// free inode, no descriptor left, a failure to hand on its attributes):
// the run goes on, reports "Can't write" at the end and leaves NAME.ASM as
// it was.
inline constexpr int output_lost = -2;

int os_open_output(const std::string& name, int source_fd);
