// The temporary file that takes the output until the run has written it
// whole, in the folder of the file it will replace.  Its name is the final
// file's name followed by ".tmp." and eight random letters or digits, so a
// stray one (left by SIGKILL or a power cut) shows what it is.  One at a
// time.
#pragma once

#include <string>
#include <string_view>

// Creates the temporary file for `final_name` in `folder` with the given
// permission bits (less the umask, as for any new file); the descriptor, or
// -1 when the folder lets no new file be created there.
int os_create_temporary(const std::string& folder, std::string_view final_name, unsigned mode);

// Renames the temporary file over its final name; the file is removed
// instead when that fails.  True when it was installed or when there is no
// temporary file.  Its descriptor must be closed first.
bool os_install_temporary();

// Removes the temporary file, if there is one.  Async-signal-safe: called
// from signal handlers.
void os_remove_temporary();
