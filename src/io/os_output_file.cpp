#include "io/os_output_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "io/os_temporary_file.h"

namespace {

bool same_file(int a, int b)
{
    struct stat first {}, second {};
    if (fstat(a, &first) != 0 || fstat(b, &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int open_in_place(const std::string& name, int source_fd)
{
    // Opened without O_TRUNC: the file is emptied only once it is known not
    // to be the source under another name.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (same_file(fd, source_fd) || fstat(fd, &info) != 0) {
        close(fd);
        return -1;
    }
    if (S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The file that finally holds the output: its folder and its name there.
struct final_file {
    std::string folder;
    std::string name;
};

std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from `name` to the file they lead to, which need
// not exist yet.  False when the links go round or lead to no file name.
bool find_final_file(const std::string& name, final_file& found)
{
    std::string path = name;
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 && errno != EINVAL && errno != ENOENT)
            return false;
        if (length < 0) {
            // Not a link, or nothing there yet: this is the final file.
            found.folder = folder_of(path);
            found.name = path.substr(path.rfind('/') + 1);
            return found.name != "" && found.name != "." && found.name != "..";
        }
        if (static_cast<std::size_t>(length) == sizeof target)
            return false;
        std::string_view link(target, static_cast<std::size_t>(length));
        path = link.starts_with('/') ? std::string(link) : folder_of(path) + "/" + std::string(link);
    }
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

// Whether a rename may take the place of the file open on `fd`.
bool replaceable(int fd, const struct stat& file, const final_file& final)
{
    struct stat folder {}, named {};
    if (!S_ISREG(file.st_mode) || file.st_nlink != 1)
        return false;
    if (stat(final.folder.c_str(), &folder) != 0
        || fstatat(AT_FDCWD, (final.folder + "/" + final.name).c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // The links were changed while they were followed.
    if (named.st_dev != file.st_dev || named.st_ino != file.st_ino)
        return false;
    if (is_mount_point(fd, file, folder))
        return false;
    // In a sticky folder only the owner of a file, or of the folder, may
    // rename over it.
    uid_t user = geteuid();
    bool sticky_stranger = (folder.st_mode & S_ISVTX) && user != 0 && file.st_uid != user && folder.st_uid != user;
    return !sticky_stranger;
}

// Gives the temporary file what the replaced file had: owner and group
// where the system lets this user set them, then the mode (after the
// owner, whose change clears the set-user-ID bits).
bool take_over_attributes(int fd, const struct stat& replaced)
{
    // Where neither is allowed the file stays this user's, as any new file.
    [[maybe_unused]] bool owned_alike = fchown(fd, replaced.st_uid, replaced.st_gid) == 0
                                        || fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
    return fchmod(fd, replaced.st_mode & 07777) == 0;
}

// A temporary file in place of an existing regular file; -1 when the file
// cannot be replaced that way.
int replace_existing(const std::string& name, int source_fd, const final_file& final)
{
    // Open for writing only to learn that it is writable and which file it
    // is; it is not changed.
    int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    int temporary = -1;
    if (!same_file(fd, source_fd) && fstat(fd, &info) == 0 && replaceable(fd, info, final))
        temporary = os_create_temporary(final.folder, final.name, 0600);
    close(fd);
    if (temporary >= 0 && !take_over_attributes(temporary, info)) {
        close(temporary);
        os_remove_temporary();
        return -1;
    }
    return temporary;
}

int open_replacement(const std::string& name, int source_fd)
{
    final_file final;
    if (!find_final_file(name, final))
        return -1;
    struct stat info {};
    if (stat(name.c_str(), &info) == 0)
        // Anything but a regular file is opened once only: a second open of
        // a FIFO could wait for a reader that has already gone.
        return S_ISREG(info.st_mode) ? replace_existing(name, source_fd, final) : -1;
    if (errno != ENOENT)
        return -1;
    return os_create_temporary(final.folder, final.name, 0666);
}

} // namespace

int os_open_output(const std::string& name, int source_fd)
{
    int fd = open_replacement(name, source_fd);
    return fd >= 0 ? fd : open_in_place(name, source_fd);
}
