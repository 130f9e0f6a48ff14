#include "io/os_temporary_file.h"

#include <cstdint>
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

// A rename over a file that another program holds open (an editor, a virus
// scanner reading the new file) fails until it lets go: it is tried again
// for about a second before the run gives up.
constexpr int rename_attempts = 20;
constexpr DWORD pause_between_attempts_ms = 50;

// The temporary file is marked for deletion from the moment it exists, so
// the system removes it however the process ends (Ctrl-C, a closed console,
// TerminateProcess, a crash); the mark is cleared just before the rename.
// This handle keeps it open after the output's own descriptor is closed.
HANDLE kept = INVALID_HANDLE_VALUE;
std::wstring final_path;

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

bool mark_for_deletion(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Tries names until one is free; the invalid handle on any other failure.
HANDLE create_with_fresh_name(const std::wstring& final, std::wstring& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = final + std::wstring(marker) + random_suffix();
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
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
    target.copy(rename->FileName, target.size());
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
    kept = INVALID_HANDLE_VALUE;
}

} // namespace

int os_create_temporary(const std::string& folder, std::string_view final, unsigned)
{
    // In full: the rename by handle takes no name relative to the working
    // folder.
    std::wstring target = full_path(wide_text(folder) + L"\\" + wide_text(final));
    if (kept != INVALID_HANDLE_VALUE || target.empty())
        return -1;
    // A new file gets the access list its folder hands down, as any file
    // the user creates there.
    std::wstring name;
    HANDLE file = create_with_fresh_name(target, name);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    if (!mark_for_deletion(file, true)) {
        CloseHandle(file);
        DeleteFileW(name.c_str());
        return -1;
    }
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        CloseHandle(file);
        return -1;
    }
    os_hold_ending_signals();
    kept = copy;
    final_path = target;
    os_release_ending_signals();
    return os_descriptor_of(file);
}

bool os_install_temporary()
{
    os_hold_ending_signals();
    bool installed = true;
    if (kept != INVALID_HANDLE_VALUE) {
        installed = mark_for_deletion(kept, false) && rename_patiently(kept, final_path);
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
