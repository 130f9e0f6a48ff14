#include "io/os_temporary_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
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

// Tries names until one is free; -1 on any other failure.
int create_with_fresh_name(int folder, std::string_view final, unsigned mode)
{
    final.copy(temporary_name, final.size());
    marker.copy(temporary_name + final.size(), marker.size());
    char* suffix = temporary_name + final.size() + marker.size();
    suffix[random_length] = '\0';
    for (int attempt = 0; attempt < 100; ++attempt) {
        write_random_suffix(suffix);
        int fd = openat(folder, temporary_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

int os_create_temporary(const std::string& folder, std::string_view final, unsigned mode)
{
    if (final.size() + marker.size() + random_length > NAME_MAX || temporary_exists)
        return -1;
    int folder_descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_descriptor < 0)
        return -1;
    // Held from before the file exists until it is recorded, so a signal
    // between the two cannot leave it behind.
    os_hold_ending_signals();
    int fd = create_with_fresh_name(folder_descriptor, final, mode);
    if (fd >= 0) {
        final.copy(final_name, final.size());
        final_name[final.size()] = '\0';
        folder_fd = folder_descriptor;
        temporary_exists = 1;
    }
    os_release_ending_signals();
    if (fd < 0)
        close(folder_descriptor);
    return fd;
}

bool os_install_temporary()
{
    if (!temporary_exists)
        return true;
    os_hold_ending_signals();
    bool installed = renameat(folder_fd, temporary_name, folder_fd, final_name) == 0;
    if (!installed)
        unlinkat(folder_fd, temporary_name, 0);
    temporary_exists = 0;
    os_release_ending_signals();
    close(folder_fd);
    folder_fd = -1;
    return installed;
}

void os_remove_temporary()
{
    if (!temporary_exists)
        return;
    unlinkat(folder_fd, temporary_name, 0);
    temporary_exists = 0;
}
