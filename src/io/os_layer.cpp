#include "io/os_layer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

void os_secure_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free descriptor, which is this one.
        if (open("/dev/null", O_RDWR) != fd)
            std::_Exit(1);
    }
}

int os_open_source(const std::string& name)
{
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool os_rewind(int fd)
{
    return lseek(fd, 0, SEEK_SET) == 0;
}

long os_read(int fd, void* into, std::size_t size)
{
    for (;;) {
        ssize_t got = read(fd, into, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -1;
    }
}

// For a descriptor its owner made non-blocking (standard error, typically):
// waits until it takes bytes again.  False when even waiting fails.
static bool wait_until_writable(int fd)
{
    pollfd waiting {fd, POLLOUT, 0};
    for (;;) {
        if (poll(&waiting, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool os_write_all(int fd, const void* bytes, std::size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t put = write(fd, next, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_writable(fd))
                return false;
            continue;
        }
        if (put <= 0)
            return false;
        next += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void os_start_writeback(int fd)
{
#if defined(__linux__)
    // Nothing waits for the writing, and a failure shows, if at all, where
    // it would have shown without the request.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

bool os_close(int fd)
{
    return close(fd) == 0;
}

void os_end_process(int status)
{
    std::_Exit(status);
}

void os_release_free_memory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
