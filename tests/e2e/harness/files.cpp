/*
 * Reads and writes whole files in binary mode, so CR LF line ends pass through unchanged.
 */
#include "files.h"

#include <fstream>
#include <sstream>

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool write_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // Flushing here lets a failed write show in the result.
    return static_cast<bool>(out.flush());
}
