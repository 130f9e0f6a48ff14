// NAME.ASM as one transaction: opened so that a run replaces it whole or
// leaves it untouched, and never writes a file that the plain open of a
// shell redirection would be refused; finished by installing the whole
// output or by removing what the run made.
//
// The open decides as the system decides for a redirection: NAME.ASM is
// opened for writing (O_CREAT where something stands at the name, so the
// kernel's checks of shared sticky folders apply), following any link.  It
// answers one of four ways:
// - write in place: the descriptor of NAME.ASM itself, where the file
//   cannot be replaced by what it is (see HACKING, "Replacing NAME.ASM");
// - write a temporary file that will replace it: the descriptor of a new
//   file beside the file the open reached, which takes its owner, group,
//   mode and extended attributes (a new NAME.ASM: nothing at the name until
//   the whole output is linked there);
// - refused ("Can't open"): output_refused;
// - lost ("Can't write" at the end, the old file kept): output_lost.
// The caller writes to the descriptor and closes it, then calls
// os_finish_output.  Which of the first two it got it never needs to know.
//
// On Windows (os_output_file_windows.cpp) the open is the system's one open
// of the name; the temporary file is marked for deletion while it exists,
// the replaced file is held open until just before the rename, which
// happens while the name still holds it, nothing, or another run's output.
// A read-only NAME.ASM is refused.
#pragma once

#include <string>

// The name cannot be opened for writing, or leads to the same file as
// `source_fd` (writing it would destroy the source): "Can't open".
inline constexpr int output_refused = -1;
// It could be opened, but no temporary file could be made beside it (no
// free inode, no descriptor left, its attributes could not be handed on):
// the run goes on, reports "Can't write" at the end and leaves NAME.ASM as
// it was.
inline constexpr int output_lost = -2;

int os_open_output(const std::string& name, int source_fd);

// Ends the transaction once the output's descriptor is closed: a `whole`
// output takes its place at NAME.ASM, provided the name still holds what
// the open found there (the replaced file, nothing, or another run's output
// of this user); anything else is removed.  True when the whole output is at
// NAME.ASM (installed, or written in place).
bool os_finish_output(bool whole);

// Removes the temporary file, if there is one, and leaves NAME.ASM as it
// was.  Async-signal-safe: the signal and console handlers call it.
void os_abandon_output();
