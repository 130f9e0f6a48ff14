// Where a file open for writing stands, and what its folder allows: the
// questions about NAME.ASM that POSIX.1-2008 leaves to each system.  Each is
// answered by the best means the system offers, as CMake's checks found
// them (cmake/posix_features.cmake); VARNO_PORTABLE_POSIX builds the plain
// POSIX forms alone.  A helper of os_output_file.cpp.
#pragma once

#include <string>

struct stat;

// The folder `path` names, opened to be held and used with the *at calls
// (only for looking up names where the system can open a folder just for
// that); -1 when it cannot be opened.
int os_open_folder(const std::string& path);

// The path by which the system reached the file open on `fd`, when it keeps
// a record of it (Linux's /proc/self/fd, F_GETPATH); otherwise the real
// path of `name`, the name the file was opened by.  The caller checks that
// it leads to that very file (device and inode): this is only where to look.
std::string os_path_of_open_file(int fd, const std::string& name);

// Whether the regular file open on `fd`, described by `file`, is a mount
// point in the folder described by `folder`.
bool os_is_mount_point(int fd, const struct stat& file, const struct stat& folder);

// Whether the folder open on `folder` lets names be added but never taken
// away (Linux's chattr +a, the BSDs' append-only flags); false where the
// system cannot tell.
bool os_folder_is_append_only(int folder);
