// The stretch of the source that varno's reader works on while varnolint
// traces a run: from the byte before the current line to at least a whole
// read further, refilled from the input as the run moves on, so that the
// memory a run takes does not grow with the source.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lint/source_input.h"

class source_window {
public:
    explicit source_window(source_input& input) : input_(input), bytes_(capacity) {}

    // Before a read that starts at `offset`: makes sure the bytes from there
    // on hold a whole read, or reach the end of the source.  True when the
    // bytes were moved, so that the reader must be attached again.
    bool make_ready(std::size_t offset);

    // The bytes from `offset` to the end of what has been read so far.
    std::string_view from(std::size_t offset) const;
    std::size_t offset_of(const void* byte) const;
    // The byte at `offset - 1`, or -1 at the first byte of the source.
    int byte_before(std::size_t offset) const;
    bool input_ended() const { return input_ended_; }

private:
    // A read takes at most 254 bytes and the byte that ends it.
    static constexpr std::size_t whole_read = 512;
    static constexpr std::size_t capacity = 1 << 17;

    source_input& input_;
    std::vector<char> bytes_;
    std::size_t first_ = 0; // the source offset of bytes_[0]
    std::size_t filled_ = 0;
    bool input_ended_ = false;
};
