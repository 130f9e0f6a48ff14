#include "io/text_sink.h"

#include <algorithm>
#include <cstring>

#include "io/os_layer.h"

void attach_sink(text_sink& sink, int fd, bool buffered)
{
    sink.fd = fd;
    sink.capture = nullptr;
    sink.buffered = buffered;
    sink.failed = false;
    sink.used = 0;
    sink.passed_on = 0;
}

void capture_sink(text_sink& sink, std::string* into, bool buffered)
{
    attach_sink(sink, -1, buffered);
    sink.capture = into;
}

void attach_lost_sink(text_sink& sink)
{
    attach_sink(sink, -1, true);
    sink.failed = true;
}

// Installing a new NAME.ASM over an old one makes some file systems (ext4)
// allocate and queue every block of the new file at that moment, so a large
// output is handed to the disk as it grows instead: every 8 MiB, the
// writing of what came before begins while the run goes on.
static constexpr std::uint64_t writeback_step = 8 << 20;

static void pass_on(text_sink& sink, const char* bytes, std::size_t size)
{
    if (!os_write_all(sink.fd, bytes, size)) {
        sink.failed = true;
        return;
    }
    std::uint64_t before = sink.passed_on;
    sink.passed_on += size;
    // Only the output file is buffered; standard error never asks.
    if (sink.buffered && before / writeback_step != sink.passed_on / writeback_step)
        os_start_writeback(sink.fd);
}

void flush_sink(text_sink& sink)
{
    if (sink.used == 0)
        return;
    if (sink.capture)
        sink.capture->append(sink.block, sink.used);
    // After a failure the rest is dropped: the failure is reported once, at
    // the end, and a full disk does not get fuller by retrying.
    else if (!sink.failed)
        pass_on(sink, sink.block, sink.used);
    sink.used = 0;
}

void write_at_once(text_sink& sink, std::string_view text)
{
    if (sink.used != 0)
        flush_sink(sink);
    if (sink.capture)
        sink.capture->append(text);
    else if (!sink.failed)
        pass_on(sink, text.data(), text.size());
}

char* make_room(text_sink& sink, std::size_t size)
{
    if (size > sizeof sink.block - sink.used)
        flush_sink(sink);
    return sink.block + sink.used;
}

void end_text(text_sink& sink, char* end)
{
    sink.used = static_cast<std::size_t>(end - sink.block);
    if (!sink.buffered)
        flush_sink(sink);
}

// Cut into pieces that each end at a line feed or fill the most room a
// writer may ask for.
void write_lines_crlf(text_sink& sink, std::string_view text)
{
    char* end = sink.block + sink.used;
    while (!text.empty()) {
        std::size_t line_feed = text.find('\n');
        std::size_t size = std::min(line_feed == std::string_view::npos ? text.size() : line_feed + 1, max_room - 1);
        end = copy_line_crlf(make_room(sink, size + 1), text.substr(0, size));
        sink.used = static_cast<std::size_t>(end - sink.block);
        text.remove_prefix(size);
    }
    end_text(sink, end);
}

void write_line_crlf(text_sink& sink, std::string_view line)
{
    if (line.size() >= max_room)
        write_lines_crlf(sink, line);
    else
        end_text(sink, copy_line_crlf(make_room(sink, line.size() + 1), line));
}

bool close_sink(text_sink& sink)
{
    flush_sink(sink);
    if (sink.fd >= 0 && !os_close(sink.fd))
        sink.failed = true;
    sink.fd = -1;
    return !sink.failed;
}
