#include "io/os_output_file.h"

#include <cerrno>
#include <climits>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/os_file_attributes.h"
#include "io/os_signals.h"
#include "io/os_temporary_file.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool same_file(int a, int b)
{
    struct stat first {}, second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && same_file(first, second);
}

bool nothing_there(const std::string& name)
{
    struct stat info {};
    return stat(name.c_str(), &info) != 0 && errno == ENOENT;
}

// Where the one name of the opened file stands: its folder, held open from
// here to the rename, and the name in it.
struct file_place {
    int folder = -1;
    std::string name;
};

// The path by which the system reached the file open on `fd`, as it
// records it (Linux shows it under /proc); `name` where it shows none, which
// is right unless a symbolic link led elsewhere, and the check in
// find_place then fails.
std::string path_opened(int fd, const std::string& name)
{
    std::string record = "/proc/self/fd/" + std::to_string(fd);
    char path[PATH_MAX];
    ssize_t length = readlink(record.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path || path[0] != '/')
        return name;
    return std::string(path, static_cast<std::size_t>(length));
}

// Finds the folder and the name of the opened file from `path`, and checks
// that this name in that folder holds that very file, so that nothing is
// looked up again by name between here and the rename.
bool find_place(const std::string& path, const struct stat& opened, file_place& place)
{
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    place.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    place.folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat named {};
    if (place.folder >= 0 && fstatat(place.folder, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && same_file(named, opened))
        return true;
    if (place.folder >= 0)
        close(place.folder);
    place.folder = -1;
    return false;
}

bool is_mount_point(int fd, const struct stat& file, const struct stat& folder)
{
    if (file.st_dev != folder.st_dev)
        return true;
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx extended {};
    if (statx(fd, "", AT_EMPTY_PATH, 0, &extended) == 0 && (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    return false;
}

// Whether a rename may take the place of the regular file open on `fd`, by
// what the file and its folder are.  A rename in a sticky folder needs the
// file to be this user's (or root), which keeping its owner asks anyway.
bool replaceable(int fd, const struct stat& file, const file_place& place)
{
    struct stat folder {};
    return file.st_nlink == 1 && fstat(place.folder, &folder) == 0 && !is_mount_point(fd, file, folder)
           && faccessat(place.folder, ".", W_OK | X_OK, AT_EACCESS) == 0 && os_can_keep_owner(fd);
}

// Through the descriptor the open gave, emptied first.
int in_place(int fd, const struct stat& file)
{
    if (S_ISREG(file.st_mode) && ftruncate(fd, 0) != 0) {
        close(fd);
        return output_refused;
    }
    return fd;
}

// An existing regular file: a temporary file beside it, with everything it
// has, or in place where it cannot be replaced.
int replace_existing(int fd, const struct stat& file, const std::string& path)
{
    if (file.st_nlink != 1)
        return in_place(fd, file);
    file_place place;
    if (!find_place(path, file, place)) {
        close(fd);
        return output_lost;
    }
    if (!replaceable(fd, file, place)) {
        close(place.folder);
        return in_place(fd, file);
    }
    // From here `fd` belongs to the temporary file, which keeps the
    // replaced file open until it takes its place.
    int temporary = os_create_temporary(place.folder, place.name, fd);
    if (temporary >= 0 && os_copy_attributes(fd, temporary))
        return temporary;
    if (temporary >= 0) {
        close(temporary);
        os_remove_temporary();
    }
    return output_lost;
}

// The file the open has just created, empty, is removed again, and the
// temporary file made in its folder takes the output: made there the same
// way, it gets what the open gave.
int replace_created(int fd, const struct stat& file, const std::string& path)
{
    close(fd);
    file_place place;
    if (!find_place(path, file, place))
        return output_lost;
    unlinkat(place.folder, place.name.c_str(), 0);
    int temporary = os_create_temporary(place.folder, place.name, -1);
    return temporary >= 0 ? temporary : output_lost;
}

// What to write to, once the open has decided: the file it reached is
// known by its descriptor from here on, never by its name.
int output_for(int fd, bool may_be_new, const std::string& name, int source_fd)
{
    struct stat file {};
    if (same_file(fd, source_fd) || fstat(fd, &file) != 0) {
        close(fd);
        return output_refused;
    }
    if (!S_ISREG(file.st_mode))
        return fd;
    std::string path = path_opened(fd, name);
    bool created = may_be_new && file.st_nlink == 1 && file.st_size == 0 && file.st_uid == geteuid();
    return created ? replace_created(fd, file, path) : replace_existing(fd, file, path);
}

} // namespace

int os_open_output(const std::string& name, int source_fd)
{
    // As a shell redirection opens it, but not emptied yet.  A file that
    // this open may create is held from ending signals until the temporary
    // file has taken its place, and opened without waiting in case a FIFO
    // came there meanwhile (no reader: refused).
    bool may_be_new = nothing_there(name);
    if (may_be_new)
        os_hold_ending_signals();
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (may_be_new ? O_NONBLOCK : 0), 0666);
    int output = fd < 0 ? output_refused : output_for(fd, may_be_new, name, source_fd);
    if (may_be_new)
        os_release_ending_signals();
    return output;
}
