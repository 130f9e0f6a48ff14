// The files of a run kept in memory, for a build that runs where there is
// no file system: the page's engine puts NAME.A here, lets the program open
// and write files through the os_ procedures as anywhere else, and takes
// NAME.ASM and standard error from here afterwards.  The memory forms of
// the os_ files (os_*_memory.cpp) read and write these; nothing above this
// layer knows which form it was built with.
#pragma once

#include <string>
#include <string_view>

// Makes `name` a file holding `bytes`, replacing any file of that name.
void put_memory_file(std::string_view name, std::string_view bytes);

// The bytes of the file `name`; null when there is none.
const std::string* find_memory_file(std::string_view name);

// What was written to standard output and to standard error.
std::string_view memory_standard_output();
std::string_view memory_standard_error();

// No files, no open descriptors, both standard streams empty.
void clear_memory_files();

// The descriptor of a new opening of the file `name`, reading from its
// start; -1 when there is no such file.
int open_memory_file(std::string_view name);

// The same for a file created, or emptied, for writing.
int create_memory_file(std::string_view name);

// The name behind an open descriptor; null when `fd` is not open.
const std::string* memory_file_name(int fd);

// Reads up to `size` bytes from where the descriptor stands: the count
// read, 0 at the end, -1 for a descriptor that is not open.
long read_memory_file(int fd, void* into, std::size_t size);

// Appends to the descriptor's file (1 and 2: the standard streams); false
// for a descriptor that is not open.
bool write_memory_file(int fd, const void* bytes, std::size_t size);

// Back to the first byte of the descriptor's file; false when `fd` is not
// open.
bool rewind_memory_file(int fd);
bool close_memory_file(int fd);
