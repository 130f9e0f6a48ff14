// The line reader: takes the source a character at a time (from large
// blocks) and delivers one line at a time, as `current_line(reader)`.
//
// A read stops after 254 characters taken (carriage returns count but are
// not stored), after a line feed (stored), after a Control-Z (not stored),
// or at the end of the source.  A read that stored nothing ends the input,
// except one that stopped because it took 254 carriage returns: that one
// delivers an empty line, so a long run of them cannot hide the rest.
#pragma once

#include <cstddef>
#include <string_view>

#include "io/line_marks.h"

inline constexpr std::size_t max_line_length = 254;

// The DOS end-of-file mark, which ends a line and is not stored.
inline constexpr unsigned char control_z = 26;

// A line is taken by one of three roads.  Nearly every line lies whole in
// the read block with no carriage return or Control-Z in it and is used
// where it stands: varno takes such lines a stretch of the block at a time
// (stretch_ahead; the block pass, driver/block_pass.cpp), varnolint one at a
// time, found and copied to the output in one pass (line_scan.h,
// take_line_copying).  Every other line is put together in the reader's
// `line_buffer` by the careful road, read_line, which the line loop
// (driver/line_loop.cpp) falls back on.
//
// One source and its current line.  A new reader reads nothing until a
// source is attached.  Never copied: the current line may point into the
// reader's own buffer.
struct line_reader {
    line_reader() = default;
    line_reader(const line_reader&) = delete;
    line_reader& operator=(const line_reader&) = delete;

    int fd = -1;
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    bool exhausted = false;   // the end was reached or a read failed
    bool read_failed = false;
    // The first carriage return or Control-Z at or after `next`, or `end`;
    // looked for once per block (when it arrives) and per such byte, not once
    // per line.  Behind `next` once that byte has been taken, until the next
    // look.
    const unsigned char* special = nullptr;
    // The current line is `line_length` bytes at `line_start`.  A line that
    // lies whole in the block, as nearly every line does, is used where it
    // stands there (no copy); one that needs a copy (a carriage return or a
    // Control-Z dropped, a block boundary crossed) is put together in
    // `line_buffer`.  Either stays valid until the next read.
    // The form of the line marks the block pass uses: the fastest, unless a
    // test sets another after attaching the source.
    line_marker mark_lines = nullptr;
    const char* line_start = line_buffer;
    std::size_t line_length = 0;
    char line_buffer[max_line_length + 2] {};
    unsigned char block[1 << 16];
};

inline std::string_view current_line(const line_reader& reader)
{
    return {reader.line_start, reader.line_length};
}

// Leaves only what follows the first `count` bytes as the current line.
inline void drop_line_prefix(line_reader& reader, std::size_t count)
{
    reader.line_start += count;
    reader.line_length -= count;
}

// Makes the next `length` bytes of the block, a whole line with its line
// feed, the current line where they stand.
inline void use_line_in_place(line_reader& reader, std::size_t length)
{
    reader.line_start = reinterpret_cast<const char*>(reader.next);
    reader.line_length = length;
    reader.next += length;
}

// What the block pass may take next: the lines that start at `start` (the
// next read's first byte) and end, line feed and all, before `usable` bytes
// from it, where no carriage return or Control-Z comes.  `words` whole
// words of marks from `start` cover them, with `run_copy_reach` bytes of
// the block left beyond (copy_run_crlf.h); no words when none can be taken.
struct block_stretch {
    const unsigned char* start = nullptr;
    std::size_t words = 0;
    std::size_t usable = 0;
};
block_stretch stretch_ahead(line_reader& reader);

// Moves the next read to `at`, the start of a line in the block.
inline void skip_to(line_reader& reader, const unsigned char* at)
{
    reader.next = at;
}

void attach_source(line_reader& reader, int fd);
void attach_source_bytes(line_reader& reader, std::string_view bytes); // reads from memory

// The careful road: makes the next line the current one, a copy in
// `line_buffer`; false when the input has ended.  It takes any line the
// one-pass road takes, the same way, but is meant for those it declines.
bool read_line(line_reader& reader);
