// What a test needs to tell that a file was left exactly as it was and that
// nothing strays beside it.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "support/run_varno.h"

// Everything a caller that goes by dates and modes sees of a file.
struct file_state {
    std::string content;
    long long modified_seconds = 0;
    long modified_nanoseconds = 0;
    unsigned mode = 0;
    unsigned long long inode = 0;

    bool operator==(const file_state&) const = default;
};

inline file_state state_of(const std::filesystem::path& file)
{
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return {"(missing)"};
    return {read_file(file), info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_mode & 07777u, info.st_ino};
}

inline std::ostream& operator<<(std::ostream& out, const file_state& state)
{
    return out << state.content.size() << " bytes, mode " << std::oct << state.mode << std::dec << ", modified "
               << state.modified_seconds << "." << state.modified_nanoseconds << ", inode " << state.inode;
}

inline std::set<std::string> names_in(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The names in a folder that look like the temporary output of `final_name`:
// the name, ".tmp." and eight letters or digits.
inline std::set<std::string> temporaries_of(const std::filesystem::path& folder, const std::string& final_name)
{
    std::set<std::string> found;
    std::string prefix = final_name + ".tmp.";
    for (const std::string& name : names_in(folder)) {
        std::string suffix = name.substr(std::min(name.size(), prefix.size()));
        bool random = suffix.size() == 8 && suffix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
        if (name.starts_with(prefix) && random)
            found.insert(name);
    }
    return found;
}

