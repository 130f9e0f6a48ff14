// The marks of a stretch of the read block, the first step of the block
// pass: one bit a byte, 64 bytes a word, for where the line feeds stand and
// which of them end a line that the line loop must look at by itself.  A
// stretch starts where a line starts.
//
// A line is flagged unless it is empty, or begins with a blank or a
// semicolon and has no dot as its first byte after the blanks and
// semicolons that begin it.  A line that lies across a whole word without a
// line feed (one of 128 bytes or more) is flagged too, so every line that is
// not flagged is shorter than that.
//
// The marks come by one of several forms, the same bits from each: a byte
// at a time (any machine, and the reference the others are tested
// against), or vector compares of SSE2 or AVX2 on x86-64, the fastest the
// processor has being chosen at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t bytes_per_mark_word = 64;
// 4 KiB a stretch: its marks stay in the first-level cache beside it.
inline constexpr std::size_t max_stretch_words = 64;

struct line_marks {
    std::uint64_t line_feeds[max_stretch_words];
    std::uint64_t flagged_ends[max_stretch_words]; // the line feeds of flagged lines
    std::size_t words = 0;
};

// Marks `words` whole words of bytes from `from` (at most
// `max_stretch_words`), which starts a line.
using line_marker = void (*)(const unsigned char* from, std::size_t words, line_marks& marks);

struct named_line_marker {
    const char* name;
    line_marker mark;
};

void mark_lines_bytewise(const unsigned char* from, std::size_t words, line_marks& marks);

// Every form this build has and this processor can run, the byte-at-a-time
// form first.
std::span<const named_line_marker> runnable_line_markers();

// The fastest of them, chosen once.
line_marker fastest_line_marker();

