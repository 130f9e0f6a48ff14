/*
 * Gathers text in a sink's block and passes it on to a descriptor or a string when the block
 * fills, when an unbuffered write ends or when the sink closes. The write functions differ in how
 * they treat line feeds, but all append at `used`, and only flush_sink hands the bytes on. A
 * failed write sets `failed`, which stays set until the sink is attached again, so close_sink can
 * answer for every write before it.
 */
#include "driver/io/text_sink.h"

#include <algorithm>
#include <cstring>

#include "driver/io/os_layer.h"

text_sink output_file;
text_sink standard_error = [] {
    text_sink sink;
    sink.fd = 2;
    sink.buffered = false;
    return sink;
}();

// Bytes still held from an earlier use are dropped, since `used` is reset without a flush.
void attach_sink(text_sink& sink, int fd, bool buffered)
{
    sink.fd = fd;
    sink.capture = nullptr;
    sink.buffered = buffered;
    sink.failed = false;
    sink.used = 0;
}

void capture_sink(text_sink& sink, std::string* into, bool buffered)
{
    // attach_sink clears `capture`, so the string must be set after it.
    attach_sink(sink, -1, buffered);
    sink.capture = into;
}

void flush_sink(text_sink& sink)
{
    if (sink.used == 0)
        return;
    if (sink.capture)
        sink.capture->append(sink.block, sink.used);
    // After a failure the rest is dropped: the failure is reported once, at
    // the end, and a full disk does not get fuller by retrying.
    else if (!sink.failed && !os_write_all(sink.fd, sink.block, sink.used))
        sink.failed = true;
    sink.used = 0;
}

static void put_bytes(text_sink& sink, const char* bytes, std::size_t count)
{
    while (count > 0) {
        if (sink.used == sizeof sink.block)
            flush_sink(sink);
        std::size_t take = std::min(count, sizeof sink.block - sink.used);
        std::memcpy(sink.block + sink.used, bytes, take);
        sink.used += take;
        bytes += take;
        count -= take;
    }
}

void write_text(text_sink& sink, std::string_view text)
{
    const char* next = text.data();
    const char* end = next + text.size();
    while (next < end) {
        auto* line_feed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
        if (!line_feed) {
            put_bytes(sink, next, static_cast<std::size_t>(end - next));
            break;
        }
        put_bytes(sink, next, static_cast<std::size_t>(line_feed - next));
        put_bytes(sink, "\r\n", 2);
        next = line_feed + 1;
    }
    if (!sink.buffered)
        flush_sink(sink);
}

void write_line(text_sink& sink, std::string_view line)
{
    bool ends_line = line.ends_with('\n');
    std::size_t body = line.size() - (ends_line ? 1 : 0);
    // Two bytes are set aside for CR LF even when no line feed ends the line. A body of 262143
    // bytes therefore exceeds the 262144-byte block and goes to write_text, which can spread it
    // over several flushes.
    if (body + 2 > sizeof sink.block) {
        write_text(sink, line);
        return;
    }
    if (sink.used + body + 2 > sizeof sink.block)
        flush_sink(sink);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (body > 0)
        std::memcpy(sink.block + sink.used, line.data(), body);
    sink.used += body;
    if (ends_line) {
        sink.block[sink.used++] = '\r';
        sink.block[sink.used++] = '\n';
    }
    if (!sink.buffered)
        flush_sink(sink);
}

void write_bytes(text_sink& sink, std::string_view bytes)
{
    put_bytes(sink, bytes.data(), bytes.size());
    if (!sink.buffered)
        flush_sink(sink);
}

bool close_sink(text_sink& sink)
{
    flush_sink(sink);
    if (sink.fd >= 0 && !os_close(sink.fd))
        sink.failed = true;
    sink.fd = -1;
    return !sink.failed;
}
