#include "io/os_file_place.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int os_open_folder(const std::string& path)
{
#if VARNO_HAVE_O_PATH
    return open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#elif defined(O_SEARCH)
    return open(path.c_str(), O_SEARCH | O_DIRECTORY | O_CLOEXEC);
#else
    // Without a way to open a folder only for its names, reading it is
    // asked as well: a folder this user may search but not read is lost.
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

namespace {

// Linux's record of what an open reached; "" where there is none.
std::string recorded_path(int fd)
{
#if VARNO_HAVE_PROC_SELF_FD
    std::string record = "/proc/self/fd/" + std::to_string(fd);
    char path[PATH_MAX];
    ssize_t length = readlink(record.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path || path[0] != '/')
        return {};
    return std::string(path, static_cast<std::size_t>(length));
#elif VARNO_HAVE_F_GETPATH
    char path[PATH_MAX];
    return fcntl(fd, F_GETPATH, path) == 0 ? std::string(path) : std::string();
#else
    (void)fd;
    return {};
#endif
}

} // namespace

std::string os_path_of_open_file(int fd, const std::string& name)
{
    std::string recorded = recorded_path(fd);
    if (!recorded.empty())
        return recorded;
    // The links of the name as they are now: should one have changed since
    // the open, the caller's check finds another file there.
    char* real = realpath(name.c_str(), nullptr);
    if (!real)
        return name;
    std::string path(real);
    std::free(real);
    return path;
}

bool os_is_mount_point(int fd, const struct stat& file, const struct stat& folder)
{
    if (file.st_dev != folder.st_dev)
        return true;
#if VARNO_HAVE_STATX_MOUNT_ROOT
    // A file bound onto another of the same file system.
    struct statx extended {};
    if (statx(fd, "", AT_EMPTY_PATH, 0, &extended) == 0 && (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    (void)fd;
#endif
    return false;
}

bool os_folder_is_append_only(int folder)
{
#if VARNO_HAVE_STATX_APPEND
    struct statx extended {};
    return statx(folder, "", AT_EMPTY_PATH, 0, &extended) == 0
           && (extended.stx_attributes_mask & STATX_ATTR_APPEND) && (extended.stx_attributes & STATX_ATTR_APPEND);
#elif VARNO_HAVE_ST_FLAGS
    struct stat info {};
    return fstat(folder, &info) == 0 && (info.st_flags & (UF_APPEND | SF_APPEND)) != 0;
#else
    (void)folder;
    return false;
#endif
}
