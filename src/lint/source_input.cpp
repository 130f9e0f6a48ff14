/*
 * Hands out bytes from a reader function if one is set, else from memory when there is no
 * descriptor, else from the descriptor, whose first failed read ends the input for good.
 */
#include "lint/source_input.h"

#include <algorithm>
#include <cstring>

#include "io/os_layer.h"

std::size_t source_input::read(char* into, std::size_t room)
{
    if (failed_)
        return 0;
    if (read_)
        return read_(into, room);
    if (fd_ < 0) {
        std::size_t count = std::min(room, bytes_.size() - taken_);
        std::memcpy(into, bytes_.data() + taken_, count);
        taken_ += count;
        return count;
    }
    long got = os_read(fd_, into, room);
    if (got < 0) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool source_input::rewind()
{
    if (read_)
        return false;
    if (fd_ < 0) {
        taken_ = 0;
        return true;
    }
    // A descriptor that failed is not rewound, since failed_ stays set and read would give
    // nothing.
    return !failed_ && os_rewind(fd_);
}
