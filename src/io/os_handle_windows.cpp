/*
 * Converts by value alone, with no table to keep in step; standard handles are fetched anew on
 * each call, so a replaced one is seen.
 */
#include "io/os_handle.h"

#include <cstdint>
#include <windows.h>

void* os_handle_of(int fd)
{
    switch (fd) {
    case 0:
        return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
        return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
        return GetStdHandle(STD_ERROR_HANDLE);
    default:
        return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
    }
}

int os_descriptor_of(void* handle)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return -1;
    auto value = reinterpret_cast<std::intptr_t>(handle);
    // Values up to 2 would read back as a standard stream or as no file; 0x100000004 would be cut
    // to 4.
    if (value <= 2 || value != static_cast<int>(value)) {
        CloseHandle(handle);
        return -1;
    }
    return static_cast<int>(value);
}
