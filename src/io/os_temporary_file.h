// The temporary file that takes the output until the run has written it
// whole, in the folder of the file it will replace.  Its name is the final
// file's name followed by ".tmp." and eight random letters or digits, so a
// stray one (left by SIGKILL or a power cut) shows what it is; the final
// name is cut short where the whole would be too long for the folder.  One
// at a time.
#pragma once

#include <string_view>

// Creates the temporary file for `final_name` in the folder open on the
// descriptor `folder`.  `replaced` is the descriptor of the file it will
// take the place of, or -1 for a new file, which gets the permission bits
// 0666 less the umask as any new file.  Both descriptors are kept until the
// temporary file is installed or removed, and closed then, or at once when
// no file could be made.  The descriptor of the temporary file, or -1 when
// it could not be made.
int os_create_temporary(int folder, std::string_view final_name, int replaced);

// Renames the temporary file over its final name, provided that name still
// holds the file it was made to replace (for a new file: nothing, or the
// output of another run of the same user); otherwise, or when the rename
// fails, the temporary file is removed.  True when it was installed or when
// there is no temporary file.  Its descriptor must be closed first.
bool os_install_temporary();

// Removes the temporary file, if there is one.  Async-signal-safe: called
// from signal handlers.
void os_remove_temporary();
