#include "io/os_layer.h"

#include <malloc.h>
#include <windows.h>

#include "io/os_handle.h"
#include "io/os_wide_text.h"

namespace {

// Every file is opened for binary reading and writing through the system's
// own calls: no C library sits between, so no CR LF is translated and no
// Control-Z ends a file before the program's own rules see it.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The largest piece one ReadFile or WriteFile is asked to move.
constexpr std::size_t largest_transfer = 1u << 30;

HANDLE open_null_device()
{
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, share_everything, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool is_directory(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)
           && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_console(HANDLE file)
{
    DWORD mode = 0;
    return GetConsoleMode(file, &mode) != 0;
}

// A console shows UTF-16; the bytes written to it are UTF-8, the names in
// the messages above all, so they are turned into the characters they mean
// whatever the console's code page.
bool write_console(HANDLE console, const char* bytes, std::size_t size)
{
    std::wstring text = wide_text({bytes, size});
    const wchar_t* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        DWORD put = 0;
        DWORD piece = static_cast<DWORD>(left < 8192 ? left : 8192);
        if (!WriteConsoleW(console, next, piece, &put, nullptr) || put == 0)
            return false;
        next += put;
        left -= put;
    }
    return true;
}

} // namespace

void os_secure_standard_streams()
{
    // A handle number is never reused while the file is open, so no file
    // the program opens can become standard error; a missing standard
    // handle is given the null device only so that writes to it succeed.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE current = GetStdHandle(which);
        if (current != nullptr && current != INVALID_HANDLE_VALUE)
            continue;
        HANDLE null_device = open_null_device();
        if (null_device != INVALID_HANDLE_VALUE)
            SetStdHandle(which, null_device);
    }
}

int os_open_source(const std::string& name)
{
    std::wstring wide = wide_text(name);
    if (wide.empty())
        return -1;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, share_everything, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE && is_directory(file)) {
        CloseHandle(file);
        return -1;
    }
    return os_descriptor_of(file);
}

bool os_rewind(int fd)
{
    // A pipe or a device has no place to go back to, whatever the call
    // would answer.
    HANDLE file = os_handle_of(fd);
    LARGE_INTEGER start {};
    return GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

long os_read(int fd, void* into, std::size_t size)
{
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(size < largest_transfer ? size : largest_transfer);
    if (ReadFile(os_handle_of(fd), into, wanted, &got, nullptr))
        return static_cast<long>(got);
    // A pipe whose writer has gone has simply come to its end.
    DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

bool os_write_all(int fd, const void* bytes, std::size_t size)
{
    HANDLE file = os_handle_of(fd);
    const char* next = static_cast<const char*>(bytes);
    if (size > 0 && is_console(file))
        return write_console(file, next, size);
    while (size > 0) {
        DWORD put = 0;
        DWORD piece = static_cast<DWORD>(size < largest_transfer ? size : largest_transfer);
        if (!WriteFile(file, next, piece, &put, nullptr))
            return false;
        if (put == 0) {
            // A pipe its owner set to PIPE_NOWAIT takes nothing while it is
            // full: it is waited for, as a non-blocking descriptor is.
            if (GetFileType(file) != FILE_TYPE_PIPE)
                return false;
            Sleep(1);
            continue;
        }
        next += put;
        size -= put;
    }
    return true;
}

void os_start_writeback(int)
{
    // The system's lazy writer begins writing a growing file by itself.
}

bool os_close(int fd)
{
    return CloseHandle(os_handle_of(fd)) != 0;
}

void os_end_process(int status)
{
    ExitProcess(static_cast<UINT>(status));
}

void os_release_free_memory()
{
    _heapmin();
}
