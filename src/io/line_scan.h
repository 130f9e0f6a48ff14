// One pass over a line that lies whole in the reader's block: it finds the
// line feed, copies the line to the output and measures the indentation,
// where a search, a copy and a loop over the blanks took three passes.
// Most lines are short, so for most the pass is one step.
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/line_reader.h"

// The bytes the pass reads at its source and writes at its destination,
// whatever the line's length: the longest line and its line feed, rounded
// up to whole steps.  Both must have this much room.
inline constexpr std::size_t line_scan_reach = 256;
static_assert(line_scan_reach >= max_line_length + 1 && line_scan_reach % 32 == 0);

struct line_scan {
    // Through the line feed; 0 when none comes within `max_line_length`.
    std::size_t length = 0;
    // The spaces and tabs that begin the line, counted up to 16.
    std::size_t blanks = 0;
};

// Byte by byte: the form for any machine, and the one the fast form is
// tested against.  It copies only the line, not all of `line_scan_reach`.
inline line_scan copy_scanning_bytewise(const unsigned char* from, char* into)
{
    line_scan scan;
    while (scan.blanks < 16 && (from[scan.blanks] == ' ' || from[scan.blanks] == '\t'))
        ++scan.blanks;
    for (std::size_t at = 0; at < max_line_length; ++at) {
        into[at] = static_cast<char>(from[at]);
        if (from[at] == '\n') {
            scan.length = at + 1;
            break;
        }
    }
    return scan;
}

#if defined(__SSE2__)
// Thirty-two bytes a step, as two halves of sixteen: one compare and one mask
// stand for sixteen tests, and a step that holds most lines whole leaves one
// branch on the line's length where a step of sixteen left a second that
// went either way.
inline line_scan copy_scanning(const unsigned char* from, char* into)
{
    auto load = [from](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)); };
    auto matches = [](__m128i bytes, char c) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    __m128i head = load(0);
    line_scan scan;
    scan.blanks = static_cast<std::size_t>(std::countr_one(matches(head, ' ') | matches(head, '\t')));
    for (std::size_t at = 0; at < line_scan_reach; at += 32) {
        __m128i low = load(at), high = load(at + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at + 16), high);
        if (unsigned line_feeds = matches(low, '\n') | matches(high, '\n') << 16) {
            std::size_t length = at + static_cast<std::size_t>(std::countr_zero(line_feeds)) + 1;
            scan.length = length <= max_line_length ? length : 0;
            break;
        }
    }
    return scan;
}
#else
inline line_scan copy_scanning(const unsigned char* from, char* into)
{
    return copy_scanning_bytewise(from, into);
}
#endif

// The road of nearly every line.  When the next line lies whole in the
// reader's block with `line_scan_reach` bytes of the block left, ends within
// `max_line_length` and holds no carriage return or Control-Z (the one test
// against `special`, as on the reader's own road), it becomes the current
// line where it stands, copied to `copy` on the way.  Otherwise nothing is
// taken, the result's length is 0, and `read_line` takes the line instead.
inline line_scan take_line_copying(line_reader& in, char* copy)
{
    if (static_cast<std::size_t>(in.end - in.next) < line_scan_reach)
        return {};
    line_scan scan = copy_scanning(in.next, copy);
    if (scan.length == 0 || in.next + scan.length - 1 > in.special)
        return {};
    use_line_in_place(in, scan.length);
    return scan;
}
