#include "io/os_output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if VARNO_HAVE_GETRANDOM
#include <sys/random.h>
#endif

#include "io/os_file_attributes.h"
#include "io/os_file_place.h"
#include "io/os_signals.h"

namespace {

constexpr std::string_view marker = ".tmp.";
constexpr std::size_t random_length = 8;
// A name that changes under the run while it opens or installs (another
// run of this user installing its output there) is looked at again, this
// many times at most.
constexpr int attempts = 20;

// The transaction, in plain buffers and descriptors: the signal handler
// removes the temporary file and can neither allocate nor trust an object
// that may be half updated.  Both names fit, as no name in a folder is
// longer than NAME_MAX.
struct output_transaction {
    bool lost = false;
    // The folder of the final name, held open to the end.
    int folder = -1;
    // The replaced file, held open so that its inode number cannot pass to
    // a file made after it is removed; -1 for a new file.
    int replaced = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // Whose the output is: the replaced file's owner, or this user.
    uid_t owner = 0;
    char final_name[NAME_MAX + 1] = {};
    char temporary_name[NAME_MAX + 1] = {};
    volatile std::sig_atomic_t temporary_exists = 0;
} transaction;

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file open on `fd` is the one `known` describes.
bool is_file(int fd, const struct stat& known)
{
    struct stat other {};
    return fd >= 0 && fstat(fd, &other) == 0 && same_file(other, known);
}

// --- The temporary file -------------------------------------------------

std::uint64_t random_bits()
{
    std::uint64_t bits = 0;
#if VARNO_HAVE_GETRANDOM
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits)
        return bits;
#endif
    // No entropy (early boot, or no such call): time and process number
    // still keep two runs apart, and O_EXCL catches any clash.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    bits ^= static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30);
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
    final.copy(transaction.temporary_name, kept);
    marker.copy(transaction.temporary_name + kept, marker.size());
    char* suffix = transaction.temporary_name + kept + marker.size();
    suffix[random_length] = '\0';
    return suffix;
}

// Tries names until one is free; -1 on any other failure.  A name too long
// for the folder is tried again with less of the final name kept.
int create_with_fresh_name(int folder, std::string_view final, mode_t mode)
{
    std::size_t kept = std::min(final.size(), NAME_MAX - marker.size() - random_length);
    char* suffix = start_temporary_name(final, kept);
    for (int attempt = 0; attempt < 100; ++attempt) {
        write_random_suffix(suffix);
        int fd = openat(folder, transaction.temporary_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || (errno != EEXIST && errno != ENAMETOOLONG))
            return fd;
        if (errno == ENAMETOOLONG && kept == 0)
            return -1;
        if (errno == ENAMETOOLONG)
            suffix = start_temporary_name(final, kept /= 2);
    }
    return -1;
}

// Async-signal-safe.
void close_transaction()
{
    if (transaction.folder >= 0)
        close(transaction.folder);
    if (transaction.replaced >= 0)
        close(transaction.replaced);
    transaction.folder = transaction.replaced = -1;
}

// The temporary file for `final` in `folder`, which the transaction holds
// from here on; `replaced` too, the file `info` describes (-1 for a new
// file, and `info` empty).  Ending signals are held from before the file
// exists until it is recorded, so that one between the two cannot leave it
// behind.
int begin_temporary(int folder, std::string_view final, int replaced, const struct stat& info)
{
    transaction.folder = folder;
    transaction.replaced = replaced;
    transaction.owner = replaced >= 0 ? info.st_uid : geteuid();
    if (final.empty() || final.size() > NAME_MAX) {
        close_transaction();
        return -1;
    }
    transaction.device = info.st_dev;
    transaction.inode = info.st_ino;
    final.copy(transaction.final_name, final.size());
    transaction.final_name[final.size()] = '\0';
    os_hold_ending_signals();
    int fd = create_with_fresh_name(folder, final, replaced >= 0 ? 0600 : 0666);
    transaction.temporary_exists = fd >= 0;
    os_release_ending_signals();
    if (fd < 0)
        close_transaction();
    return fd;
}

// --- Opening ------------------------------------------------------------

// What one look at the name found: an answer, or that the name changed
// under the run (another run installed its output there), so that it must
// look again.
struct attempt_result {
    int output;
    bool changed;
};

constexpr attempt_result answer(int output)
{
    return {output, false};
}

constexpr attempt_result name_changed {output_lost, true};

// Where the one name of the opened file stands: its folder, held open from
// here to the end, and the name in it.
struct file_place {
    int folder = -1;
    std::string name;
};

std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_name_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool names_a_link(const std::string& name)
{
    struct stat info {};
    return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Finds the folder and the name of the opened file, and checks that this
// name in that folder holds that very file, so that nothing is looked up
// again by name between here and the end.
bool find_place(int fd, const std::string& name, const struct stat& opened, file_place& place)
{
    // Only a link asks where the file is: a file that another run has
    // meanwhile moved to a name of its own would be found there.
    std::string path = names_a_link(name) ? os_path_of_open_file(fd, name) : name;
    place.name = last_name_of(path);
    place.folder = os_open_folder(folder_of(path));
    struct stat named {};
    if (place.folder >= 0 && fstatat(place.folder, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && same_file(named, opened))
        return true;
    if (place.folder >= 0)
        close(place.folder);
    place.folder = -1;
    return false;
}

// Whether a rename may take the place of the regular file open on `fd`, by
// what the file and its folder are.  A rename in a sticky folder needs the
// file to be this user's (or root), which keeping its owner asks anyway.
bool replaceable(int fd, const struct stat& file, int folder)
{
    struct stat folder_info {};
    return file.st_nlink == 1 && fstat(folder, &folder_info) == 0 && !os_is_mount_point(fd, file, folder_info)
           && faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 && !os_folder_is_append_only(folder)
           && os_can_keep_owner(file);
}

// Through the descriptor the open gave, emptied first when it is a file.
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
attempt_result replace_existing(int fd, const std::string& name, const struct stat& file)
{
    if (file.st_nlink != 1)
        return answer(in_place(fd, file));
    file_place place;
    if (!find_place(fd, name, file, place)) {
        close(fd);
        return name_changed;
    }
    if (!replaceable(fd, file, place.folder)) {
        close(place.folder);
        return answer(in_place(fd, file));
    }
    int temporary = begin_temporary(place.folder, place.name, fd, file);
    if (temporary >= 0 && os_copy_attributes(fd, temporary))
        return answer(temporary);
    if (temporary >= 0) {
        close(temporary);
        os_abandon_output();
    }
    return answer(output_lost);
}

// Nothing at the name: the temporary file is made in the name's folder and
// nothing stands at the name until the whole output is linked there, so a
// run ended by SIGKILL leaves no NAME.ASM newer than its source.  Made as
// the open would make the file, it gets what that open would give; where
// it cannot be made, that open would fail too.  In a folder whose names can
// be added but never taken away, the file is created and written in place.
attempt_result create_new(const std::string& name)
{
    int folder = os_open_folder(folder_of(name));
    if (folder < 0)
        return answer(output_refused);
    std::string final = last_name_of(name);
    if (os_folder_is_append_only(folder)) {
        int fd = openat(folder, final.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        close(folder);
        return answer(fd >= 0 ? fd : output_refused);
    }
    int temporary = begin_temporary(folder, final, -1, {});
    return answer(temporary >= 0 ? temporary : output_refused);
}

// A link that led nowhere: the open has just made the file it leads to,
// which gives way at once to a temporary file made beside it as for a new
// name.  (Until it does, a run ended by SIGKILL would leave it there, empty.)
attempt_result create_through_link(int fd, const std::string& name, const struct stat& file)
{
    file_place place;
    if (!find_place(fd, name, file, place)) {
        close(fd);
        return name_changed;
    }
    if (os_folder_is_append_only(place.folder)) {
        close(place.folder);
        return answer(fd);
    }
    close(fd);
    unlinkat(place.folder, place.name.c_str(), 0);
    int temporary = begin_temporary(place.folder, place.name, -1, {});
    return answer(temporary >= 0 ? temporary : output_lost);
}

// The open of a redirection, O_CREAT included, made where something stands
// at the name (a file, or a link to where one would be made): the system's
// checks of shared sticky folders apply to that open only.  `probe` is what
// a plain open of the name reached, -1 for a link that led nowhere; when the
// two differ the name changed between them.
attempt_result open_as_redirection(const std::string& name, int probe, int source_fd)
{
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    struct stat file {};
    bool known = fd >= 0 && fstat(fd, &file) == 0;
    bool changed = known && probe >= 0 && !is_file(probe, file);
    if (probe >= 0)
        close(probe);
    if (fd < 0)
        return answer(output_refused);
    if (!known || changed || is_file(source_fd, file)) {
        close(fd);
        return changed ? name_changed : answer(output_refused);
    }
    if (!S_ISREG(file.st_mode))
        return answer(fd);
    bool made_by_this_open = probe < 0 && file.st_size == 0 && file.st_nlink == 1 && file.st_uid == geteuid();
    return made_by_this_open ? create_through_link(fd, name, file) : replace_existing(fd, name, file);
}

// One look at the name.  The first open never creates anything, so that a
// new file has no placeholder.
attempt_result try_to_open(const std::string& name, int source_fd)
{
    int probe = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0 && errno == ENOENT && !names_a_link(name))
        return create_new(name);
    if (probe < 0 && errno != ENOENT)
        return answer(output_refused);
    return open_as_redirection(name, probe, source_fd);
}

// --- Installing ---------------------------------------------------------

// Whether the file `found` at the final name may give way to the output:
// the file the run set out to replace, or another run's output of the same
// owner.  Anything else was put there during the run by someone else.
bool may_give_way(const struct stat& found)
{
    if (transaction.replaced >= 0 && found.st_dev == transaction.device && found.st_ino == transaction.inode)
        return true;
    return S_ISREG(found.st_mode) && (found.st_uid == geteuid() || found.st_uid == transaction.owner);
}

enum class step { done, refused, name_changed, unsupported };

// Puts the temporary file at the final name while that holds nothing: a
// link, which never replaces, then the temporary name taken away.
step link_into_empty_name()
{
    const char* temporary = transaction.temporary_name;
    if (linkat(transaction.folder, temporary, transaction.folder, transaction.final_name, 0) == 0) {
        unlinkat(transaction.folder, temporary, 0);
        return step::done;
    }
    if (errno == EEXIST)
        return step::name_changed;
    return errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK ? step::unsupported
                                                                                     : step::refused;
}

#if VARNO_HAVE_RENAME_EXCHANGE
// The kernel swaps the two names in one step, and what came out is looked
// at by the name it now has, which only this run knows: it is removed when
// it may give way, and swapped back otherwise.
step exchange_with_final()
{
    int folder = transaction.folder;
    const char* temporary = transaction.temporary_name;
    if (renameat2(folder, temporary, folder, transaction.final_name, RENAME_EXCHANGE) != 0)
        return errno == ENOENT ? step::name_changed
               : errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? step::unsupported
                                                                        : step::refused;
    struct stat out {};
    if (fstatat(folder, temporary, &out, AT_SYMLINK_NOFOLLOW) == 0 && may_give_way(out)) {
        unlinkat(folder, temporary, 0);
        return step::done;
    }
    // Its owner may have taken it away meanwhile; the output then stays.
    if (renameat2(folder, temporary, folder, transaction.final_name, RENAME_EXCHANGE) != 0)
        return step::done;
    return step::refused;
}
#endif

// Checked just before the rename.  In a sticky folder only root and the
// folder's owner can change a name that holds another's file in between.
step rename_over_final()
{
    int folder = transaction.folder;
    struct stat now {};
    if (fstatat(folder, transaction.final_name, &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? step::name_changed : step::refused;
    if (!may_give_way(now))
        return step::refused;
    return renameat(folder, transaction.temporary_name, folder, transaction.final_name) == 0 ? step::done
                                                                                             : step::refused;
}

step replace_final()
{
#if VARNO_HAVE_RENAME_EXCHANGE
    step exchanged = exchange_with_final();
    if (exchanged != step::unsupported)
        return exchanged;
#endif
    return rename_over_final();
}

// Where the file system has no hard links, a new file is renamed into a
// name checked to hold nothing just before.
step rename_into_empty_name()
{
    int folder = transaction.folder;
    struct stat now {};
    if (fstatat(folder, transaction.final_name, &now, AT_SYMLINK_NOFOLLOW) == 0)
        return step::name_changed;
    return renameat(folder, transaction.temporary_name, folder, transaction.final_name) == 0 ? step::done
                                                                                             : step::refused;
}

// The name holds nothing, the replaced file or another run's output: each
// time it turns out to hold something else than was thought, it is looked
// at again.
bool install_temporary()
{
    bool empty = transaction.replaced < 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        step result = empty ? link_into_empty_name() : replace_final();
        if (result == step::unsupported && empty)
            result = rename_into_empty_name();
        if (result == step::done || result == step::refused || result == step::unsupported)
            return result == step::done;
        empty = !empty;
    }
    return false;
}

} // namespace

int os_open_output(const std::string& name, int source_fd)
{
    transaction.lost = false;
    attempt_result result = name_changed;
    for (int attempt = 0; attempt < attempts && result.changed; ++attempt)
        result = try_to_open(name, source_fd);
    transaction.lost = result.output == output_lost;
    return result.output;
}

bool os_finish_output(bool whole)
{
    if (!transaction.temporary_exists)
        return whole && !transaction.lost;
    os_hold_ending_signals();
    bool installed = whole && install_temporary();
    if (!installed)
        unlinkat(transaction.folder, transaction.temporary_name, 0);
    transaction.temporary_exists = 0;
    os_release_ending_signals();
    close_transaction();
    return installed;
}

void os_abandon_output()
{
    if (!transaction.temporary_exists)
        return;
    unlinkat(transaction.folder, transaction.temporary_name, 0);
    transaction.temporary_exists = 0;
    close_transaction();
}
