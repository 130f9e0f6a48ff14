// Where text goes: the output file and standard error.  Both turn every
// line feed into a carriage return and a line feed and change nothing else.
// The output file is written in large blocks; standard error is written at
// the end of every text, so each one shows at once and in order.  A sink
// belongs to one run (driver/run_state.h); a new one writes nowhere until it is
// attached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "io/copy_piece.h"

struct text_sink {
    // Never copied: the block is large, and two copies would each write it.
    text_sink() {}
    text_sink(const text_sink&) = delete;
    text_sink& operator=(const text_sink&) = delete;

    // Larger than the reader's block: fewer, larger writes cost the file
    // system less per byte.  First, so that the block's address is the
    // sink's own: the writers, which work out where they are in the block
    // on every line, then have one term less to add.
    char block[1 << 18];
    int fd = -1;
    std::string* capture = nullptr; // when set, bytes collect here instead of on fd
    bool buffered = true;
    bool failed = false;            // a write or the close failed
    std::size_t used = 0;
    std::uint64_t passed_on = 0;    // bytes handed to fd so far
};

void attach_sink(text_sink& sink, int fd, bool buffered);
void capture_sink(text_sink& sink, std::string* into, bool buffered);
// A sink whose file could not be made ready: it drops whatever is written
// to it, and its close answers that it failed.
void attach_lost_sink(text_sink& sink);

// The line-end converter every writer uses.  The names of the writers say
// what they do with line feeds: `_line_crlf` takes a piece whose only line
// feed, if any, is its last byte (a line as the reader delivers it, or a
// piece of one) and writes that line feed as CR LF; `_lines_crlf` takes any
// text and writes each of its line feeds as CR LF.
// Copies such a piece to `into` and returns the end.
inline char* copy_line_crlf(char* into, std::string_view piece)
{
    bool ends_line = !piece.empty() && piece.back() == '\n';
    std::size_t body = piece.size() - (ends_line ? 1 : 0);
    copy_piece(into, piece.data(), body);
    into += body;
    if (ends_line) {
        *into++ = '\r';
        *into++ = '\n';
    }
    return into;
}

// The room at the end of the sink's block for `size` more bytes (at most a
// quarter of the block), flushed first when it is too full.  The writer puts
// its bytes there and hands back their end to `end_text`, which also passes
// them on at once when the sink is not buffered.
inline constexpr std::size_t max_room = sizeof(text_sink::block) / 4;
char* make_room(text_sink& sink, std::size_t size);
void end_text(text_sink& sink, char* end);

// Any text, every line feed in it as CR LF.
void write_lines_crlf(text_sink& sink, std::string_view text);

// A text whose only line feed, if any, is its last byte, as every line the
// reader delivers: no search for line feeds is needed.
void write_line_crlf(text_sink& sink, std::string_view line);

// A text without line feeds, passed on now without a copy into the block,
// after what the block holds: for an unbuffered sink's short texts.
void write_at_once(text_sink& sink, std::string_view text);

void flush_sink(text_sink& sink);

// Flushes and closes the descriptor; false when anything ever failed.
bool close_sink(text_sink& sink);
