#include "io/os_temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <windows.h>
#include <bcrypt.h>

#include "io/os_handle.h"
#include "io/os_injected_faults.h"
#include "io/os_signals.h"
#include "io/os_wide_text.h"

os_injected_faults injected_faults;

namespace {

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

// The temporary file is marked for deletion from the moment it exists, so
// the system removes it however the process ends (Ctrl-C, a closed console,
// TerminateProcess, a crash); the mark is cleared just before the rename.
// This handle keeps it open after the output's own descriptor is closed.
// The folder stays open too, so that it cannot be renamed or removed while
// the run writes.
HANDLE kept = INVALID_HANDLE_VALUE;
HANDLE folder_kept = INVALID_HANDLE_VALUE;
std::wstring final_path;
// What the final name held when the output was opened: the replaced file,
// or nothing.
bool replaces = false;
file_identity replaced_file;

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

// Tries names until one is free; the invalid handle on any other failure.
HANDLE create_with_fresh_name(const std::wstring& stem, std::wstring& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        name += random_suffix();
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The full name of the folder open on `folder`, "" when it has none.
std::wstring folder_path(HANDLE folder)
{
    DWORD length = GetFinalPathNameByHandleW(folder, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
        return {};
    std::wstring path(length, L'\0');
    length = GetFinalPathNameByHandleW(folder, path.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    path.resize(length);
    return path;
}

bool identify(HANDLE file, file_identity& identity)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file, &info))
        return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// Whether the final name may be replaced now: it holds the file the run set
// out to replace, or nothing, or a plain file with no other name (what
// another run on the same file left there).  Anything else was put there
// during the run, and stays.
bool final_name_holds_what_was_expected()
{
    HANDLE now = CreateFileW(final_path.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (now == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    BY_HANDLE_FILE_INFORMATION info {};
    bool known = GetFileInformationByHandle(now, &info);
    CloseHandle(now);
    file_identity identity {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    if (!known)
        return false;
    if (replaces && identity == replaced_file)
        return true;
    constexpr DWORD not_plain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    return (info.dwFileAttributes & not_plain) == 0 && info.nNumberOfLinks == 1;
}

bool rename_over_final(HANDLE file, const std::wstring& target)
{
    if (injected_faults.sharing_violations > 0) {
        --injected_faults.sharing_violations;
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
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
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(storage.size())) != 0;
}

bool held_by_another_program(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// One rename, retried while another program holds the final file.
bool rename_patiently(HANDLE file, const std::wstring& target)
{
    for (int attempt = 1;; ++attempt) {
        if (rename_over_final(file, target))
            return true;
        if (attempt == rename_attempts || !held_by_another_program(GetLastError()))
            return false;
        Sleep(pause_between_attempts_ms);
    }
}

void forget_temporary()
{
    CloseHandle(kept);
    CloseHandle(folder_kept);
    kept = INVALID_HANDLE_VALUE;
    folder_kept = INVALID_HANDLE_VALUE;
}

// The temporary file for `final` in `folder`, marked for deletion, with the
// handle that keeps it; false when it could not be made.
bool make_temporary(HANDLE folder, std::string_view final, HANDLE& file, HANDLE& copy)
{
    std::wstring place = folder_path(folder);
    std::wstring final_name = wide_text(final);
    if (place.empty() || final_name.empty() || final_name.size() > longest_name)
        return false;
    final_path = place + L"\\" + final_name;
    std::wstring name;
    // A new file gets the access list its folder hands down, as any file
    // the user creates there.
    file = create_with_fresh_name(place + L"\\" + temporary_stem(final_name), name);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    if (!mark_for_deletion(file, true)) {
        CloseHandle(file);
        DeleteFileW(name.c_str());
        return false;
    }
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        CloseHandle(file);
        return false;
    }
    return true;
}

} // namespace

int os_create_temporary(int folder, std::string_view final, int replaced)
{
    HANDLE folder_handle = os_handle_of(folder);
    os_hold_ending_signals();
    HANDLE file = INVALID_HANDLE_VALUE, copy = INVALID_HANDLE_VALUE;
    replaces = replaced >= 0;
    bool made = kept == INVALID_HANDLE_VALUE && (!replaces || identify(os_handle_of(replaced), replaced_file))
                && make_temporary(folder_handle, final, file, copy);
    if (made) {
        kept = copy;
        folder_kept = folder_handle;
    } else {
        // The reason stays the system's, for the caller to read.
        DWORD error = GetLastError();
        CloseHandle(folder_handle);
        SetLastError(error);
    }
    os_release_ending_signals();
    return made ? os_descriptor_of(file) : -1;
}

bool os_install_temporary()
{
    os_hold_ending_signals();
    bool installed = true;
    if (kept != INVALID_HANDLE_VALUE) {
        installed = final_name_holds_what_was_expected() && mark_for_deletion(kept, false)
                    && rename_patiently(kept, final_path);
        if (!installed)
            mark_for_deletion(kept, true);
        forget_temporary();
    }
    os_release_ending_signals();
    return installed;
}

void os_remove_temporary()
{
    os_hold_ending_signals();
    if (kept != INVALID_HANDLE_VALUE)
        forget_temporary();
    os_release_ending_signals();
}
