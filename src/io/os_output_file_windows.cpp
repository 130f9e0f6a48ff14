#include "io/os_output_file.h"

#include <windows.h>
#include <aclapi.h>

#include "io/os_handle.h"
#include "io/os_injected_faults.h"
#include "io/os_temporary_file.h"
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
// still holds it.  Written in place, as on other systems, by what the file
// is: a device (NUL, CON, COM1) or a pipe, a file with more than one hard
// link, and a file in a folder where no new file may be created.  Any other
// failure to make the temporary file loses the output ("Can't write"), and
// never sends it into the old file.

namespace {

constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// Hard links and symbolic links lead to one file: one volume, one index.
bool same_file(HANDLE a, HANDLE b)
{
    file_facts first = facts_of(a), second = facts_of(b);
    return first.known && second.known && first.info.dwVolumeSerialNumber == second.info.dwVolumeSerialNumber
           && first.info.nFileIndexHigh == second.info.nFileIndexHigh
           && first.info.nFileIndexLow == second.info.nFileIndexLow;
}

bool empty_file(HANDLE file)
{
    LARGE_INTEGER start {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// The name of the file a handle is open on, links followed, in full.
// Where the system shows none (wine, for a path longer than 260
// characters), the name it was opened by, in full: should a link have led
// elsewhere, the check before the rename finds the link in its place and
// leaves it.
std::wstring final_name_of(HANDLE file, const std::wstring& opened_as)
{
    DWORD length = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
        return full_path(opened_as);
    std::wstring name(length, L'\0');
    length = GetFinalPathNameByHandleW(file, name.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    name.resize(length);
    return name;
}

// A temporary file beside the file named by the full path `final`, which
// `replaced` is open on, or -1 for a new file.
int temporary_beside(const std::wstring& final, int replaced)
{
    std::size_t separator = final.find_last_of(L"\\/");
    if (final.empty() || separator == std::wstring::npos || separator + 1 == final.size())
        return -1;
    std::wstring folder_name = final.substr(0, separator + 1);
    HANDLE folder = CreateFileW(folder_name.c_str(), FILE_READ_ATTRIBUTES, share_everything, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    int folder_fd = os_descriptor_of(folder);
    if (folder_fd < 0)
        return -1;
    return os_create_temporary(folder_fd, utf8_text(final.substr(separator + 1)), replaced);
}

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

// Gives the temporary file the attributes and access list of the file it
// will replace; removes it when that fails.
bool take_over(HANDLE replaced, const file_facts& facts, int temporary)
{
    HANDLE file = os_handle_of(temporary);
    if (copy_attributes(facts, file) && copy_security(replaced, file))
        return true;
    CloseHandle(file);
    os_remove_temporary();
    return false;
}

// NAME.ASM open for writing, or only for learning what it is when another
// program holds it in a way that lets nobody else write it now: the rename
// at the end waits for that program.
HANDLE open_existing(const std::wstring& name, bool& writable)
{
    writable = true;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES, share_everything,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
        return file;
    writable = false;
    return CreateFileW(name.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, share_everything, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// Whether no new file may be made in the folder: the one case in which a
// regular file with one name is written in place.  Any other failure to
// make the temporary file loses the output instead.
bool folder_refuses_new_files()
{
    return GetLastError() == ERROR_ACCESS_DENIED;
}

// The output for NAME.ASM as it stands, open on `file`.
int open_existing_output(HANDLE file, const std::wstring& name, bool writable, HANDLE source)
{
    file_facts facts = facts_of(file);
    if (same_file(file, source) || (facts.known && (facts.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)))
        return output_refused;
    // A device or a pipe, and a file with other names, is written in place.
    if (!facts.known || facts.info.nNumberOfLinks > 1)
        return writable && (!facts.known || empty_file(file)) ? os_descriptor_of(file) : output_refused;
    int descriptor = os_descriptor_of(file);
    int temporary = temporary_beside(final_name_of(file, name), descriptor);
    if (temporary >= 0)
        return take_over(file, facts, temporary) ? temporary : output_lost;
    if (!folder_refuses_new_files())
        return output_lost;
    // Written as a shell's redirection would write it.
    return writable && empty_file(file) ? descriptor : output_refused;
}

// A new NAME.ASM: the temporary file is made where the name points, and a
// folder that refuses it would have refused a shell's redirection too.
int open_new_output(const std::wstring& name)
{
    int temporary = temporary_beside(full_path(name), -1);
    if (temporary >= 0)
        return temporary;
    return folder_refuses_new_files() ? output_refused : output_lost;
}

} // namespace

int os_open_output(const std::string& name, int source_fd)
{
    std::wstring wide = wide_text(name);
    if (wide.empty())
        return output_refused;
    bool writable = true;
    HANDLE file = open_existing(wide, writable);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? open_new_output(wide) : output_refused;
    int fd = open_existing_output(file, wide, writable, os_handle_of(source_fd));
    if (fd < 0 || os_handle_of(fd) != file)
        CloseHandle(file);
    return fd;
}
