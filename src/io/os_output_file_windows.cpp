#include "io/os_output_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>

#include "io/os_handle.h"
#include "io/os_injected_faults.h"
#include "io/os_signals.h"
#include "io/os_wide_text.h"

// On Windows NAME.ASM is replaced by one rename of the temporary file over
// it (FileRenameInfo, as MoveFileExW with MOVEFILE_REPLACE_EXISTING), after
// the replaced file's attributes and access list are copied to the new one.
// ReplaceFileW promises the copying too, but takes the old file away before
// the new one is in its place in some implementations, so that for a moment
// there is no NAME.ASM at all.
//
// NAME.ASM is opened once, following any link as every program's open
// does, and the file that open reached is the one replaced: the temporary
// file goes into its folder, and the rename happens only while its name
// still holds it (checked just before the rename).  Written in place, as on
// other systems, by what the file is: a device (NUL, CON, COM1) or a pipe, a
// file with more than one hard link, and a file in a folder where no new
// file may be made.  Any other failure to make the temporary file for an
// existing NAME.ASM loses the output ("Can't write"), and never sends it
// into the old file; for a new one, it is the failure the open of the name
// would meet ("Can't open").
//
// The temporary file is marked for deletion from the moment it exists, so
// the system removes it however the process ends (Ctrl-C, a closed console,
// TerminateProcess, a crash); the mark is cleared just before the rename.
// Every failure travels as the error the failing call gave.

os_injected_faults injected_faults;

namespace {

constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::wstring_view marker = L".tmp.";
constexpr std::size_t random_length = 8;
// The longest name in a folder, in UTF-16 units, on every Windows file
// system.
constexpr std::size_t longest_name = 255;

// A rename over a file that another program holds open (an editor, a virus
// scanner reading the new file) fails until it lets go: it is tried again
// for about a second before the run gives up.
constexpr int rename_attempts = 20;
constexpr DWORD pause_between_attempts_ms = 50;

// Which file, on which volume.
struct file_identity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;

    bool operator==(const file_identity&) const = default;
};

// The transaction.  The console handler, on a thread of its own, closes the
// handles while the run is kept from a half-done step by the hold.
struct output_transaction {
    bool lost = false;
    // The folder, held open so that it cannot be renamed or removed while
    // the run writes.
    HANDLE folder = INVALID_HANDLE_VALUE;
    // The replaced file, held open until the rename, which a handle still
    // open on it would make fail; its identity is what the final name must
    // still hold then.
    HANDLE replaced = INVALID_HANDLE_VALUE;
    bool replaces = false;
    file_identity replaced_identity;
    // A second handle of the temporary file, which keeps it after the
    // output's own descriptor is closed.
    HANDLE temporary = INVALID_HANDLE_VALUE;
    std::wstring final_path;
} transaction;

// A handle, or the error that kept it from being opened.
struct opened {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
};

opened open_file(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    HANDLE file = CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
    return {file, file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS};
}

// The file as it is: which file on which volume, its kind and its links.
struct file_facts {
    bool known = false;
    BY_HANDLE_FILE_INFORMATION info {};
};

file_facts facts_of(HANDLE file)
{
    file_facts facts;
    facts.known = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &facts.info);
    return facts;
}

file_identity identity_of(const file_facts& facts)
{
    return {facts.info.dwVolumeSerialNumber, facts.info.nFileIndexHigh, facts.info.nFileIndexLow};
}

// Hard links and symbolic links lead to one file: one volume, one index.
bool same_file(HANDLE a, HANDLE b)
{
    file_facts first = facts_of(a), second = facts_of(b);
    return first.known && second.known && identity_of(first) == identity_of(second);
}

bool empty_file(HANDLE file)
{
    LARGE_INTEGER start {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// The full name of the file or folder a handle is open on, links followed;
// "" where the system shows none (wine, for a path longer than 260
// characters).
std::wstring final_path_of(HANDLE file)
{
    DWORD length = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
        return {};
    std::wstring path(length, L'\0');
    length = GetFinalPathNameByHandleW(file, path.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    path.resize(length);
    return path;
}

// --- The temporary file -------------------------------------------------

std::uint64_t random_bits()
{
    std::uint64_t bits = 0;
    if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return bits;
    // Time and process number still keep two runs apart, and CREATE_NEW
    // catches any clash.
    LARGE_INTEGER now {};
    QueryPerformanceCounter(&now);
    bits = static_cast<std::uint64_t>(now.QuadPart) ^ static_cast<std::uint64_t>(GetCurrentProcessId()) << 40;
    return bits * 0x9E3779B97F4A7C15u;
}

std::wstring random_suffix()
{
    static constexpr wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t choices = std::size(letters) - 1;
    std::uint64_t bits = random_bits();
    std::wstring suffix;
    for (std::size_t i = 0; i < random_length; ++i, bits /= choices)
        suffix += letters[bits % choices];
    return suffix;
}

// The final name, cut short where the temporary file's name would be too
// long, never inside a pair of UTF-16 units.
std::wstring temporary_stem(std::wstring final)
{
    std::size_t room = longest_name - marker.size() - random_length;
    if (final.size() > room) {
        bool splits_pair = IS_HIGH_SURROGATE(final[room - 1]);
        final.resize(splits_pair ? room - 1 : room);
    }
    return final + std::wstring(marker);
}

bool mark_for_deletion(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Tries names until one is free.
opened create_with_fresh_name(const std::wstring& stem)
{
    opened made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A new file gets the access list its folder hands down, as any
        // file the user creates there.
        made = open_file(stem + random_suffix(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (made.error != ERROR_FILE_EXISTS)
            return made;
    }
    return made;
}

// Async-signal-safe in the console handler's sense: only handles closed.
void close_transaction()
{
    for (HANDLE* handle : {&transaction.temporary, &transaction.replaced, &transaction.folder}) {
        if (*handle != INVALID_HANDLE_VALUE)
            CloseHandle(*handle);
        *handle = INVALID_HANDLE_VALUE;
    }
}

// The temporary file for the final file named by the full path `final`, in
// that file's folder, marked for deletion, with the second handle that the
// transaction keeps; the transaction holds `replaced` from here on (the
// invalid handle for a new file).  The output's descriptor, or the error.
struct made_temporary {
    int fd = -1;
    DWORD error = ERROR_SUCCESS;
};

made_temporary make_temporary(const std::wstring& final, HANDLE replaced)
{
    transaction.replaced = replaced;
    transaction.replaces = replaced != INVALID_HANDLE_VALUE;
    std::size_t separator = final.find_last_of(L"\\/");
    std::size_t name_size = separator == std::wstring::npos ? 0 : final.size() - separator - 1;
    if (name_size == 0 || name_size > longest_name)
        return {-1, ERROR_FILENAME_EXCED_RANGE};
    opened folder = open_file(final.substr(0, separator + 1), FILE_READ_ATTRIBUTES, share_everything, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS);
    if (folder.file == INVALID_HANDLE_VALUE)
        return {-1, folder.error};
    transaction.folder = folder.file;
    std::wstring place = final_path_of(folder.file);
    if (place.empty())
        return {-1, ERROR_PATH_NOT_FOUND};
    transaction.final_path = place + L"\\" + final.substr(separator + 1);
    os_hold_ending_signals();
    opened file = create_with_fresh_name(place + L"\\" + temporary_stem(final.substr(separator + 1)));
    DWORD error = file.error;
    if (file.file != INVALID_HANDLE_VALUE && !mark_for_deletion(file.file, true))
        error = GetLastError();
    else if (file.file != INVALID_HANDLE_VALUE
             && !DuplicateHandle(GetCurrentProcess(), file.file, GetCurrentProcess(), &transaction.temporary, 0,
                                 FALSE, DUPLICATE_SAME_ACCESS))
        error = GetLastError();
    // Until the second handle is kept, the file is removed with its first.
    if (error != ERROR_SUCCESS && file.file != INVALID_HANDLE_VALUE) {
        mark_for_deletion(file.file, true);
        CloseHandle(file.file);
    }
    os_release_ending_signals();
    return error == ERROR_SUCCESS ? made_temporary {os_descriptor_of(file.file), ERROR_SUCCESS}
                                  : made_temporary {-1, error};
}

// --- Handing on the replaced file's attributes --------------------------

// The attributes a user sets (hidden, system, archive, not indexed); the
// times of the new file stay its own.
bool copy_attributes(const file_facts& replaced, HANDLE into)
{
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                           | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO basic {};
    basic.FileAttributes = replaced.info.dwFileAttributes & kept;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(into, FileBasicInfo, &basic, sizeof basic) != 0;
}

// The replaced file's access list, whether it was its own or handed down
// by the folder.  A file system that keeps no access lists gives none to
// copy.  The owner stays the user who ran the program, as for any file
// that user creates.
bool copy_security(HANDLE from, HANDLE into)
{
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &descriptor)
        != ERROR_SUCCESS)
        return true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
                                | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION);
    bool copied = false;
    if (injected_faults.refused_security_copies > 0)
        --injected_faults.refused_security_copies;
    else
        copied = SetSecurityInfo(into, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return copied;
}

// --- Opening ------------------------------------------------------------

// NAME.ASM open for writing, or only for learning what it is when another
// program holds it in a way that lets nobody else write it now: the rename
// at the end waits for that program.
opened open_existing(const std::wstring& name, bool& writable)
{
    writable = true;
    opened file = open_file(name, GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES, share_everything,
                            OPEN_EXISTING, 0);
    if (file.error != ERROR_SHARING_VIOLATION)
        return file;
    writable = false;
    return open_file(name, READ_CONTROL | FILE_READ_ATTRIBUTES, share_everything, OPEN_EXISTING, 0);
}

int in_place(HANDLE file, bool writable, bool empty_it)
{
    if (writable && (!empty_it || empty_file(file)))
        return os_descriptor_of(file);
    CloseHandle(file);
    return output_refused;
}

// The output for NAME.ASM as it stands, open on `file`, which this takes.
int open_existing_output(HANDLE file, const std::wstring& name, bool writable, HANDLE source)
{
    file_facts facts = facts_of(file);
    if (same_file(file, source) || (facts.known && (facts.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))) {
        CloseHandle(file);
        return output_refused;
    }
    // A device or a pipe, and a file with other names, is written in place.
    if (!facts.known || facts.info.nNumberOfLinks > 1)
        return in_place(file, writable, facts.known);
    transaction.replaced_identity = identity_of(facts);
    // Where the system shows no final name, the name it was opened by: should
    // a link have led elsewhere, the check before the rename finds the link
    // in its place and leaves it.
    std::wstring final = final_path_of(file);
    made_temporary temporary = make_temporary(final.empty() ? full_path(name) : final, file);
    HANDLE made = os_handle_of(temporary.fd);
    if (temporary.fd >= 0 && copy_attributes(facts, made) && copy_security(file, made))
        return temporary.fd;
    if (temporary.fd >= 0) {
        CloseHandle(made);
        os_abandon_output();
        return output_lost;
    }
    // The one case in which a regular file with one name is written in
    // place: no new file may be made in its folder, as a shell's
    // redirection would write it.
    bool folder_refuses = temporary.error == ERROR_ACCESS_DENIED;
    transaction.replaced = INVALID_HANDLE_VALUE;
    close_transaction();
    if (!folder_refuses) {
        CloseHandle(file);
        return output_lost;
    }
    return in_place(file, writable, true);
}

// A new NAME.ASM: the temporary file is made where the name points; where it
// cannot be made, the open of the name would fail too.
int open_new_output(const std::wstring& name)
{
    made_temporary temporary = make_temporary(full_path(name), INVALID_HANDLE_VALUE);
    if (temporary.fd < 0)
        close_transaction();
    return temporary.fd >= 0 ? temporary.fd : output_refused;
}

// --- Installing ---------------------------------------------------------

// Whether the final name may be replaced now: it holds the file the run set
// out to replace, or nothing, or a plain file with no other name (what
// another run on the same file left there).  Anything else was put there
// during the run, and stays.
bool final_name_holds_what_was_expected()
{
    opened now = open_file(transaction.final_path, FILE_READ_ATTRIBUTES, share_everything, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (now.file == INVALID_HANDLE_VALUE)
        return now.error == ERROR_FILE_NOT_FOUND;
    BY_HANDLE_FILE_INFORMATION info {};
    bool known = GetFileInformationByHandle(now.file, &info);
    CloseHandle(now.file);
    if (!known)
        return false;
    file_identity identity {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    if (transaction.replaces && identity == transaction.replaced_identity)
        return true;
    constexpr DWORD not_plain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    return (info.dwFileAttributes & not_plain) == 0 && info.nNumberOfLinks == 1;
}

// One rename over the final name: the error it met, ERROR_SUCCESS when done.
DWORD rename_over_final(HANDLE file, const std::wstring& target)
{
    if (injected_faults.sharing_violations > 0) {
        --injected_faults.sharing_violations;
        return ERROR_SHARING_VIOLATION;
    }
    std::size_t name_bytes = target.size() * sizeof(wchar_t);
    // With room for a terminating NUL, which the system's conversion of the
    // name reads.
    std::vector<std::uint8_t> storage(sizeof(FILE_RENAME_INFO) + name_bytes + sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    // The name runs on past the one character the structure declares.
    std::memcpy(storage.data() + offsetof(FILE_RENAME_INFO, FileName), target.data(), name_bytes);
    if (SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(storage.size())))
        return ERROR_SUCCESS;
    return GetLastError();
}

bool held_by_another_program(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// One rename, retried while another program holds the final file.
bool rename_patiently(HANDLE file, const std::wstring& target)
{
    for (int attempt = 1;; ++attempt) {
        DWORD error = rename_over_final(file, target);
        if (error == ERROR_SUCCESS)
            return true;
        if (attempt == rename_attempts || !held_by_another_program(error))
            return false;
        Sleep(pause_between_attempts_ms);
    }
}

} // namespace

int os_open_output(const std::string& name, int source_fd)
{
    transaction.lost = false;
    std::wstring wide = wide_text(name);
    if (wide.empty())
        return output_refused;
    bool writable = true;
    opened file = open_existing(wide, writable);
    int fd = file.file != INVALID_HANDLE_VALUE ? open_existing_output(file.file, wide, writable, os_handle_of(source_fd))
             : file.error == ERROR_FILE_NOT_FOUND ? open_new_output(wide)
                                                  : output_refused;
    transaction.lost = fd == output_lost;
    return fd;
}

bool os_finish_output(bool whole)
{
    os_hold_ending_signals();
    bool installed = whole && !transaction.lost;
    if (transaction.temporary != INVALID_HANDLE_VALUE) {
        if (transaction.replaced != INVALID_HANDLE_VALUE)
            CloseHandle(transaction.replaced);
        transaction.replaced = INVALID_HANDLE_VALUE;
        installed = installed && final_name_holds_what_was_expected() && mark_for_deletion(transaction.temporary, false)
                    && rename_patiently(transaction.temporary, transaction.final_path);
        if (!installed)
            mark_for_deletion(transaction.temporary, true);
    }
    close_transaction();
    os_release_ending_signals();
    return installed;
}

void os_abandon_output()
{
    os_hold_ending_signals();
    close_transaction();
    os_release_ending_signals();
}
