// A copy for the short pieces of a line that the writers and the line
// analysis pass around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies a piece without a call for the short pieces that most are (an
// indentation, a mnemonic, a short line): two overlapping loads and stores of
// the widest size that fits, which never touch a byte outside the piece.
// An empty piece may have no address at all, and nothing is read from it.
inline void copy_piece(char* into, const char* from, std::size_t size)
{
    auto copy_ends = [&](auto word) {
        std::memcpy(&word, from, sizeof word);
        std::memcpy(into, &word, sizeof word);
        std::memcpy(&word, from + size - sizeof word, sizeof word);
        std::memcpy(into + size - sizeof word, &word, sizeof word);
    };
    if (size > 16)
        std::memcpy(into, from, size);
    else if (size >= 8)
        copy_ends(std::uint64_t {});
    else if (size >= 4)
        copy_ends(std::uint32_t {});
    else if (size > 0) {
        into[0] = from[0];
        into[size / 2] = from[size / 2];
        into[size - 1] = from[size - 1];
    }
}
