// How the vector forms of the line marks (line_marks.h) turn the masks of
// one word into its flags: bit arithmetic on 64 bytes at once, with what
// carries from one word to the next.  The byte-at-a-time form reaches the
// same bits by its own road.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

// One bit a byte of a word, for the bytes each compare looks for.
struct word_masks {
    std::uint64_t line_feeds = 0;
    std::uint64_t blanks = 0; // space, tab and ";"
    std::uint64_t dots = 0;
};

// What one word leaves to the next: carries of additions that run on
// across the word's end.
struct mark_carry {
    std::uint64_t line_start = 1; // the next word begins a line
    unsigned char blank_run = 0;  // the blanks that begin a line run on into it
    unsigned char flag = 0;       // the line that runs on into it is flagged
};

// a + b + carry, and the carry out of the word: the processor's own add
// with carry where there is one.
inline std::uint64_t add_carrying(std::uint64_t a, std::uint64_t b, unsigned char& carry)
{
#if defined(__x86_64__) || defined(_M_X64)
    unsigned long long sum;
    carry = _addcarry_u64(carry, a, b, &sum);
    return sum;
#else
    std::uint64_t partial = a + b;
    std::uint64_t sum = partial + carry;
    carry = (partial < a) | (sum < partial);
    return sum;
#endif
}

// The line feeds of a word's flagged lines.  Adding the line starts to the
// blanks (here a semicolon counts as one) carries each start through the
// blanks that begin its line, to the first byte after them; adding a line's
// flags to the bytes that are no line feed carries them to the line feed
// that ends it.  A line feed is no blank, so neither carry leaves its line.
inline std::uint64_t flagged_line_ends(const word_masks& masks, mark_carry& carry)
{
    std::uint64_t starts = masks.line_feeds << 1 | carry.line_start;
    carry.line_start = masks.line_feeds >> 63;
    std::uint64_t first_after_blanks = add_carrying(masks.blanks, starts, carry.blank_run) & ~masks.blanks;
    std::uint64_t loud_openers = starts & ~(masks.blanks | masks.line_feeds);
    std::uint64_t lies_across = masks.line_feeds == 0;
    std::uint64_t flags = loud_openers | (first_after_blanks & masks.dots) | lies_across;
    return add_carrying(~masks.line_feeds, flags, carry.flag) & masks.line_feeds;
}
