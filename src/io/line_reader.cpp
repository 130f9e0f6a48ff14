#include "io/line_reader.h"

#include <algorithm>
#include <cstring>

#include "io/os_layer.h"

char line_buffer[max_line_length + 2];
const char* line_start = line_buffer;
std::size_t line_length;
source_stream source_file;

static const unsigned char* next_special();

void attach_source(int fd)
{
    source_file.fd = fd;
    source_file.next = source_file.end = source_file.block;
    source_file.exhausted = false;
    source_file.read_failed = false;
    source_file.special = nullptr;
    next_special();
}

void reset_line_reader()
{
    line_buffer[0] = '\0';
    line_start = line_buffer;
    line_length = 0;
    attach_source(-1);
}

void attach_source_bytes(std::string_view bytes)
{
    attach_source(-1);
    source_file.next = reinterpret_cast<const unsigned char*>(bytes.data());
    source_file.end = source_file.next + bytes.size();
    source_file.special = nullptr;
    next_special();
}

// Makes at least one byte available; false at the end of the source.
static bool refill()
{
    source_stream& in = source_file;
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
    next_special();
    return true;
}

static const unsigned char* next_special()
{
    source_stream& in = source_file;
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

struct read_state {
    std::size_t taken = 0;
    std::size_t stored = 0;
    bool ended = false; // a line feed or Control-Z closed the line
    bool control_z_seen = false;
};

// Takes characters one at a time from a span that holds a carriage return
// or a Control-Z.
static void take_slowly(read_state& read, const unsigned char* from, std::size_t count)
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
        line_buffer[read.stored++] = static_cast<char>(c);
        read.ended = c == '\n';
    }
}

// Takes the characters of the next span: up to and including a line feed,
// but no more than the read may still take.
static void take_span(read_state& read)
{
    source_stream& in = source_file;
    std::size_t room = std::min(max_line_length - read.taken, static_cast<std::size_t>(in.end - in.next));
    auto* line_feed = static_cast<const unsigned char*>(std::memchr(in.next, '\n', room));
    std::size_t span = line_feed ? static_cast<std::size_t>(line_feed - in.next) + 1 : room;
    bool plain = next_special() >= in.next + span;
    if (plain) {
        std::memcpy(line_buffer + read.stored, in.next, span);
        read.stored += span;
        read.taken += span;
        read.ended = line_feed != nullptr;
        in.next += span;
        return;
    }
    std::size_t before = read.taken;
    take_slowly(read, in.next, span);
    in.next += read.taken - before;
}

// A line that ends with a line feed inside the block, within 254
// characters, and holds no carriage return or Control-Z is used where it
// stands; every other line takes the careful road below.  One test against
// `special` settles the last condition: a line feed before it proves the
// line free of both, and a `special` already passed sends the line down the
// careful road, which looks for the next one.
static bool take_line_in_place()
{
    source_stream& in = source_file;
    std::size_t room = std::min(max_line_length, static_cast<std::size_t>(in.end - in.next));
    if (room == 0)
        return false;
    auto* line_feed = static_cast<const unsigned char*>(std::memchr(in.next, '\n', room));
    if (!line_feed || line_feed > in.special)
        return false;
    use_line_in_place(static_cast<std::size_t>(line_feed - in.next) + 1);
    return true;
}

bool read_line()
{
    if (take_line_in_place())
        return true;
    read_state read;
    while (!read.ended && read.taken < max_line_length && refill())
        take_span(read);
    line_buffer[read.stored] = '\0';
    line_start = line_buffer;
    line_length = read.stored;
    if (read.stored > 0)
        return true;
    // Nothing stored: the end of the input, unless the read was cut by the
    // 254-character rule on a run of carriage returns.
    if (read.taken == max_line_length && !read.control_z_seen)
        return true;
    source_file.exhausted = true;
    source_file.next = source_file.end;
    return false;
}
