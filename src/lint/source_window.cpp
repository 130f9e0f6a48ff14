/*
 * Slides a buffer of fixed size forward over the input; first_ ties source offsets to places in
 * it, so callers must not ask for bytes already dropped.
 */
#include "lint/source_window.h"

#include <cstring>

bool source_window::make_ready(std::size_t offset)
{
    if (input_ended_ || first_ + filled_ - offset >= whole_read)
        return false;
    // One byte before `offset` stays for byte_before: with first_ 0 and offset 1000, keep is 999
    // and bytes_[0] becomes source byte 999.
    std::size_t keep = offset > first_ ? offset - 1 - first_ : 0;
    std::memmove(bytes_.data(), bytes_.data() + keep, filled_ - keep);
    first_ += keep;
    filled_ -= keep;
    // A read may bring less than asked for. The room is never 0 here, so a count of 0 means the
    // end or a failure.
    while (filled_ < bytes_.size() && !input_ended_) {
        std::size_t got = input_.read(bytes_.data() + filled_, bytes_.size() - filled_);
        filled_ += got;
        input_ended_ = got == 0;
    }
    return true;
}

std::string_view source_window::from(std::size_t offset) const
{
    return {bytes_.data() + (offset - first_), first_ + filled_ - offset};
}

std::size_t source_window::offset_of(const void* byte) const
{
    return first_ + static_cast<std::size_t>(static_cast<const char*>(byte) - bytes_.data());
}

int source_window::byte_before(std::size_t offset) const
{
    if (offset == 0)
        return -1;
    return static_cast<unsigned char>(bytes_[offset - 1 - first_]);
}
