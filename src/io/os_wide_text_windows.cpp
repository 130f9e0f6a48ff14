/*
 * Each function asks the system for the length first, then fills a string of that size.
 */
#include "io/os_wide_text.h"

#include <climits>
#include <windows.h>

std::wstring wide_text(std::string_view utf8)
{
    // The system call counts in int and fails on a length of zero.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    int bytes = static_cast<int>(utf8.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
    return wide;
}

std::string utf8_text(std::wstring_view wide)
{
    // A UTF-16 unit becomes at most three bytes, so the byte count fits an int.
    if (wide.empty() || wide.size() > INT_MAX / 4)
        return {};
    int units = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring full_path(const std::wstring& path)
{
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    // The first length counts the terminating NUL and the second does not (5, then 4 for "C:\A"),
    // so this drops it.
    full.resize(length);
    return full;
}
