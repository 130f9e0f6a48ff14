// Files as a Windows test sees them: names in UTF-8 whatever the code page,
// what lies in a folder, and a file's attributes and access list.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <windows.h>
#include <sddl.h>
#include <aclapi.h>

#include "support/run_varno.h"

inline std::filesystem::path utf8_path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8_name(const std::filesystem::path& path)
{
    std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

inline std::set<std::string> names_in(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8_name(entry.path()));
    return names;
}

// The whole file, read as a well-behaved reader does, letting others write,
// rename or remove it meanwhile; "(missing)" when there is none.
inline std::string read_shared(const std::filesystem::path& file)
{
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string bytes;
    char block[1 << 16];
    DWORD got = 0;
    while (ReadFile(handle, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    CloseHandle(handle);
    return bytes;
}

inline DWORD attributes_of(const std::filesystem::path& file)
{
    return GetFileAttributesW(file.wstring().c_str());
}

// The access list in the system's text form, "" when it cannot be read.
inline std::string access_list_of(const std::filesystem::path& file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(file.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return "";
    char* text = nullptr;
    std::string list;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        list = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return list;
}

inline bool set_access_list(const std::filesystem::path& file, const char* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    std::wstring name = file.wstring();
    bool set = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                     DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                     nullptr, list, nullptr)
               == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}
