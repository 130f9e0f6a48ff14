#include "io/line_reader.h"

#include <algorithm>
#include <cstring>

#include "io/copy_run_crlf.h"
#include "io/os_layer.h"

static const unsigned char* next_special(line_reader& in);

void attach_source(line_reader& in, int fd)
{
    in.fd = fd;
    in.next = in.end = in.block;
    in.exhausted = false;
    in.read_failed = false;
    in.special = nullptr;
    in.mark_lines = fastest_line_marker();
    next_special(in);
}

void attach_source_bytes(line_reader& in, std::string_view bytes)
{
    attach_source(in, -1);
    in.next = reinterpret_cast<const unsigned char*>(bytes.data());
    in.end = in.next + bytes.size();
    in.special = nullptr;
    next_special(in);
}

// Makes at least one byte available; false at the end of the source.
static bool refill(line_reader& in)
{
    if (in.next < in.end)
        return true;
    if (in.exhausted || in.fd < 0) {
        in.exhausted = true;
        return false;
    }
    long got = os_read(in.fd, in.block, sizeof in.block);
    if (got <= 0) {
        in.exhausted = true;
        in.read_failed = got < 0;
        return false;
    }
    in.next = in.block;
    in.end = in.block + got;
    in.special = nullptr;
    next_special(in);
    return true;
}

static const unsigned char* next_special(line_reader& in)
{
    if (in.special && in.special >= in.next)
        return in.special;
    std::size_t left = static_cast<std::size_t>(in.end - in.next);
    auto* carriage_return = static_cast<const unsigned char*>(std::memchr(in.next, '\r', left));
    if (carriage_return)
        left = static_cast<std::size_t>(carriage_return - in.next);
    auto* stop = static_cast<const unsigned char*>(std::memchr(in.next, control_z, left));
    in.special = stop ? stop : carriage_return ? carriage_return : in.end;
    return in.special;
}

block_stretch stretch_ahead(line_reader& in)
{
    block_stretch stretch;
    stretch.start = in.next;
    std::size_t left = static_cast<std::size_t>(in.end - in.next);
    if (left < run_copy_reach + bytes_per_mark_word)
        return stretch;
    std::size_t words = std::min((left - run_copy_reach) / bytes_per_mark_word, max_stretch_words);
    std::size_t plain = static_cast<std::size_t>(next_special(in) - in.next);
    // No more words than the bytes before the carriage return or Control-Z.
    stretch.words = std::min(words, (plain + bytes_per_mark_word - 1) / bytes_per_mark_word);
    stretch.usable = std::min(plain, stretch.words * bytes_per_mark_word);
    return stretch;
}

struct read_state {
    std::size_t taken = 0;
    std::size_t stored = 0;
    bool ended = false; // a line feed or Control-Z closed the line
    bool control_z_seen = false;
};

// Takes characters one at a time from a span that holds a carriage return
// or a Control-Z.
static void take_slowly(line_reader& in, read_state& read, const unsigned char* from, std::size_t count)
{
    for (std::size_t i = 0; i < count && !read.ended; ++i) {
        unsigned char c = from[i];
        ++read.taken;
        if (c == '\r')
            continue;
        if (c == control_z) {
            read.ended = read.control_z_seen = true;
            continue;
        }
        in.line_buffer[read.stored++] = static_cast<char>(c);
        read.ended = c == '\n';
    }
}

// Takes the characters of the next span: up to and including a line feed,
// but no more than the read may still take.
static void take_span(line_reader& in, read_state& read)
{
    std::size_t room = std::min(max_line_length - read.taken, static_cast<std::size_t>(in.end - in.next));
    auto* line_feed = static_cast<const unsigned char*>(std::memchr(in.next, '\n', room));
    std::size_t span = line_feed ? static_cast<std::size_t>(line_feed - in.next) + 1 : room;
    bool plain = next_special(in) >= in.next + span;
    if (plain) {
        std::memcpy(in.line_buffer + read.stored, in.next, span);
        read.stored += span;
        read.taken += span;
        read.ended = line_feed != nullptr;
        in.next += span;
        return;
    }
    std::size_t before = read.taken;
    take_slowly(in, read, in.next, span);
    in.next += read.taken - before;
}

bool read_line(line_reader& in)
{
    read_state read;
    while (!read.ended && read.taken < max_line_length && refill(in))
        take_span(in, read);
    in.line_buffer[read.stored] = '\0';
    in.line_start = in.line_buffer;
    in.line_length = read.stored;
    if (read.stored > 0)
        return true;
    // Nothing stored: the end of the input, unless the read was cut by the
    // 254-character rule on a run of carriage returns.
    if (read.taken == max_line_length && !read.control_z_seen)
        return true;
    in.exhausted = true;
    in.next = in.end;
    return false;
}
