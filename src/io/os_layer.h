// The operating-system services VARNO uses: opening, reading, writing and
// closing files, and ending the process.  Everything else in the program
// reaches the system only through these procedures and those of the other
// os_*.h headers beside this one (the output file, its temporary file and
// signals).
#pragma once

#include <cstddef>
#include <string>

// Makes sure descriptors 0, 1 and 2 are open, so that a file opened later
// can never land on the standard-error descriptor and receive diagnostics.
void os_secure_standard_streams();

// Opens an existing file for reading in binary mode; -1 when it cannot be
// opened or names a directory.
int os_open_source(const std::string& name);

// Reads up to `size` bytes: the count read, 0 at the end of the file, -1 on
// a failed read.
long os_read(int fd, void* into, std::size_t size);

// Writes every byte, or answers false.  A descriptor that is non-blocking
// and full is waited for, not given up.
bool os_write_all(int fd, const void* bytes, std::size_t size);

// Asks the system to begin writing what was written to a file so far to its
// disk, and returns at once; a descriptor that is no disk file ignores it.
void os_start_writeback(int fd);

// Goes back to the first byte of a file, for a second reading; false for a
// descriptor that cannot go back (a pipe, a terminal).
bool os_rewind(int fd);

bool os_close(int fd);

[[noreturn]] void os_end_process(int status);

// Hands the pages of freed memory back to the system, so that a process
// that runs for long (the language server) shows, as its resident memory,
// what it holds rather than the most it ever held; where the C library
// cannot, it does nothing.
void os_release_free_memory();
