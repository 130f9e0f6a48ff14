// The operating-system services over files kept in memory (memory_files.h),
// for a build that runs where there is no file system.
#include <cstdlib>

#include "io/memory_files.h"
#include "io/os_layer.h"

void os_secure_standard_streams()
{
    // The three standard streams are always there in memory.
}

int os_open_source(const std::string& name)
{
    return open_memory_file(name);
}

long os_read(int fd, void* into, std::size_t size)
{
    return read_memory_file(fd, into, size);
}

bool os_write_all(int fd, const void* bytes, std::size_t size)
{
    return write_memory_file(fd, bytes, size);
}

void os_start_writeback(int)
{
    // Memory has no disk to hand the output to.
}

bool os_rewind(int fd)
{
    return rewind_memory_file(fd);
}

bool os_close(int fd)
{
    return close_memory_file(fd);
}

void os_end_process(int status)
{
    std::_Exit(status);
}

// The page's memory grows with the source and is never handed back.
void os_release_free_memory() {}
