// The second step of the block pass: the lines that the line loop writes
// as they stand, copied to the output in runs, each line feed as CR LF.
// The line feeds come from the stretch's marks (line_marks.h), so the copy
// searches for nothing; each line is one copy of a fixed size, longer only
// for a line of more than that.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes a line's copy reads from its start and writes at its
// destination, whatever the line's length, and as many past its line feed
// and past its end: both must have this much room.
inline constexpr std::size_t run_copy_reach = 32;

// One line's bytes before its line feed, then CR LF; returns the end.  A
// longer line takes more copies of the same size, with no call.
inline char* copy_line_body_crlf(char* into, const unsigned char* line, std::size_t body)
{
    std::memcpy(into, line, run_copy_reach);
    for (std::size_t at = run_copy_reach; at < body; at += run_copy_reach) [[unlikely]]
        std::memcpy(into + at, line + at, run_copy_reach);
    std::memcpy(into + body, "\r\n", 2);
    return into + body + 2;
}

// Where a run's copy stands: the next line to copy and the end of the
// output.  Every line copied adds one byte, its CR, so the count of lines
// copied is what the output gained beyond the bytes taken.
struct run_copy {
    const unsigned char* line;
    char* into;
};

// Copies the lines that end at the line feeds of `feeds`, the bits of a
// word of marks whose first byte is at `word_start`; the first of them
// begins at `copy.line`.
inline void copy_lines_crlf(run_copy& copy, const unsigned char* word_start, std::uint64_t feeds)
{
    const unsigned char* line = copy.line;
    char* into = copy.into;
    for (; feeds != 0; feeds &= feeds - 1) {
        const unsigned char* feed = word_start + static_cast<unsigned>(std::countr_zero(feeds));
        into = copy_line_body_crlf(into, line, static_cast<std::size_t>(feed - line));
        line = feed + 1;
    }
    copy.line = line;
    copy.into = into;
}
