/*
 * Keeps named files and the two standard output streams in memory behind descriptor numbers. One
 * table maps names to bytes; the other holds an entry for each opening, with its own read offset.
 * Reads and writes go from descriptor to opening to name to bytes, so all openings of a name share
 * one content.
 */
#include "io/memory_files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int standard_output_fd = 1;
constexpr int standard_error_fd = 2;
constexpr int first_file_fd = 3;

// Holds the name and not the bytes, so an opening sees whatever the file holds at the time of each
// call.
struct opening {
    std::string name;
    std::size_t offset = 0;
    bool open = false;
};

std::map<std::string, std::string, std::less<>> files;
// Closing leaves the entry in place, so a number is not reused before clear_memory_files: open,
// close, open gives 3, then 4.
std::vector<opening> openings; // descriptor first_file_fd + index
std::string standard_output;
std::string standard_error;

// The pointer leads into the vector and holds only until the next opening is added.
opening* opening_of(int fd)
{
    if (fd < first_file_fd || static_cast<std::size_t>(fd - first_file_fd) >= openings.size())
        return nullptr;
    opening& found = openings[static_cast<std::size_t>(fd - first_file_fd)];
    return found.open ? &found : nullptr;
}

int open_descriptor(std::string_view name)
{
    openings.push_back({std::string(name), 0, true});
    return first_file_fd + static_cast<int>(openings.size() - 1);
}

} // namespace

void put_memory_file(std::string_view name, std::string_view bytes)
{
    files.insert_or_assign(std::string(name), std::string(bytes));
}

const std::string* find_memory_file(std::string_view name)
{
    auto found = files.find(name);
    return found == files.end() ? nullptr : &found->second;
}

std::string_view memory_standard_output()
{
    return standard_output;
}

std::string_view memory_standard_error()
{
    return standard_error;
}

void clear_memory_files()
{
    files.clear();
    openings.clear();
    standard_output.clear();
    standard_error.clear();
}

int open_memory_file(std::string_view name)
{
    return find_memory_file(name) ? open_descriptor(name) : -1;
}

int create_memory_file(std::string_view name)
{
    // Empties an existing file for its earlier openings too; their offsets stay as they were.
    put_memory_file(name, {});
    return open_descriptor(name);
}

const std::string* memory_file_name(int fd)
{
    opening* found = opening_of(fd);
    return found ? &found->name : nullptr;
}

long read_memory_file(int fd, void* into, std::size_t size)
{
    opening* found = opening_of(fd);
    if (!found)
        return fd == 0 ? 0 : -1; // standard input is empty
    // The file must exist here: names leave the map only in clear_memory_files, which drops the
    // openings as well.
    const std::string& bytes = *find_memory_file(found->name);
    // The inner min keeps the subtraction from wrapping when the file has shrunk: offset 10 in a
    // file now 4 bytes long gives 4 - 4 = 0.
    std::size_t count = std::min(size, bytes.size() - std::min(found->offset, bytes.size()));
    if (count > 0) // memcpy wants a real address even for no bytes
        std::memcpy(into, bytes.data() + found->offset, count);
    found->offset += count;
    return static_cast<long>(count);
}

bool rewind_memory_file(int fd)
{
    opening* found = opening_of(fd);
    if (!found)
        return false;
    found->offset = 0;
    return true;
}

bool write_memory_file(int fd, const void* bytes, std::size_t size)
{
    const char* text = static_cast<const char*>(bytes);
    if (fd == standard_output_fd || fd == standard_error_fd) {
        (fd == standard_output_fd ? standard_output : standard_error).append(text, size);
        return true;
    }
    opening* found = opening_of(fd);
    if (!found)
        return false;
    // Writes go to the end whatever the offset, and leave it alone, so a new file's descriptor can
    // read back what it wrote.
    files[found->name].append(text, size);
    return true;
}

bool close_memory_file(int fd)
{
    opening* found = opening_of(fd);
    if (!found)
        return false;
    found->open = false;
    return true;
}
