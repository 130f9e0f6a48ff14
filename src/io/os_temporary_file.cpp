#include "io/os_temporary_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/os_signals.h"

namespace {

constexpr std::string_view marker = ".tmp.";
constexpr std::size_t random_length = 8;

// Plain buffers and a descriptor: a signal handler removes the file and can
// neither allocate nor trust an object that may be half updated.  Both
// names fit, as no name in a folder is longer than NAME_MAX.
int folder_fd = -1;
char temporary_name[NAME_MAX + 1];
char final_name[NAME_MAX + 1];
volatile std::sig_atomic_t temporary_exists = 0;

// What the final name held when the output was opened: the replaced file,
// or nothing.  The replaced file is held open until the end, so that its
// inode number cannot pass to a file made after it is removed.  The owner
// is the one the output is given.
struct expected_final {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
} expected;

std::uint64_t random_bits()
{
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits)
        return bits;
    // No entropy yet (early boot): time and process number still keep two
    // runs apart, and O_EXCL catches any clash.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30);
    return (bits ^ static_cast<std::uint64_t>(getpid()) << 17) * 0x9E3779B97F4A7C15u;
}

void write_random_suffix(char* into)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = random_bits();
    for (std::size_t i = 0; i < random_length; ++i, bits /= sizeof letters - 1)
        into[i] = letters[bits % (sizeof letters - 1)];
}

// The temporary name from the first `kept` bytes of the final name; the
// random part is written by each attempt.
char* start_temporary_name(std::string_view final, std::size_t kept)
{
    final.copy(temporary_name, kept);
    marker.copy(temporary_name + kept, marker.size());
    char* suffix = temporary_name + kept + marker.size();
    suffix[random_length] = '\0';
    return suffix;
}

// Tries names until one is free; -1 on any other failure.  A name too long
// for the folder is tried again with less of the final name kept.
int create_with_fresh_name(int folder, std::string_view final, unsigned mode)
{
    std::size_t kept = std::min(final.size(), NAME_MAX - marker.size() - random_length);
    char* suffix = start_temporary_name(final, kept);
    for (int attempt = 0; attempt < 100; ++attempt) {
        write_random_suffix(suffix);
        int fd = openat(folder, temporary_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || (errno != EEXIST && errno != ENAMETOOLONG))
            return fd;
        if (errno == ENAMETOOLONG && kept == 0)
            return -1;
        if (errno == ENAMETOOLONG)
            suffix = start_temporary_name(final, kept /= 2);
    }
    return -1;
}

bool expect(int replaced)
{
    struct stat info {};
    expected = {};
    expected.owner = geteuid();
    if (replaced < 0)
        return true;
    if (fstat(replaced, &info) != 0)
        return false;
    expected = {replaced, info.st_dev, info.st_ino, info.st_uid};
    return true;
}

// Whether the final name may be replaced now: it holds the file the run set
// out to replace, or nothing, or what another run on the same file left
// there (a regular file of the same owner with no other name).  Anything
// else was put there during the run by someone else, and stays.
bool final_name_holds_what_was_expected()
{
    struct stat now {};
    if (fstatat(folder_fd, final_name, &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (expected.fd >= 0 && now.st_dev == expected.device && now.st_ino == expected.inode)
        return true;
    return S_ISREG(now.st_mode) && now.st_nlink == 1 && now.st_uid == expected.owner;
}

// Async-signal-safe.
void forget_descriptors()
{
    close(folder_fd);
    folder_fd = -1;
    if (expected.fd >= 0)
        close(expected.fd);
    expected.fd = -1;
}

} // namespace

int os_create_temporary(int folder, std::string_view final, int replaced)
{
    if (temporary_exists) {
        close(folder);
        if (replaced >= 0)
            close(replaced);
        return -1;
    }
    folder_fd = folder;
    if (final.empty() || final.size() > NAME_MAX || !expect(replaced)) {
        if (replaced >= 0 && expected.fd < 0)
            close(replaced);
        forget_descriptors();
        return -1;
    }
    // Held from before the file exists until it is recorded, so a signal
    // between the two cannot leave it behind.
    os_hold_ending_signals();
    int fd = create_with_fresh_name(folder, final, replaced >= 0 ? 0600 : 0666);
    if (fd >= 0) {
        final.copy(final_name, final.size());
        final_name[final.size()] = '\0';
        temporary_exists = 1;
    }
    os_release_ending_signals();
    if (fd < 0)
        forget_descriptors();
    return fd;
}

bool os_install_temporary()
{
    if (!temporary_exists)
        return true;
    os_hold_ending_signals();
    bool installed = final_name_holds_what_was_expected()
                     && renameat(folder_fd, temporary_name, folder_fd, final_name) == 0;
    if (!installed)
        unlinkat(folder_fd, temporary_name, 0);
    temporary_exists = 0;
    os_release_ending_signals();
    forget_descriptors();
    return installed;
}

void os_remove_temporary()
{
    if (!temporary_exists)
        return;
    unlinkat(folder_fd, temporary_name, 0);
    temporary_exists = 0;
    forget_descriptors();
}
