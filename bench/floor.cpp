// floor < IN > OUT: the least work a line-end converter can do.  Copies
// standard input to standard output with every line feed turned into a
// carriage return and a line feed, and on every twentieth line writes
// "\r" and the line count to standard error in one write of its own.
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace {

// The same block sizes as VARNO's reader and output file.
constexpr std::size_t input_size = 1 << 16;
constexpr std::size_t output_size = 1 << 18;
char input[input_size];
char output[output_size + 2 * input_size]; // a full block and a block's input doubled
std::size_t output_used;
long line_count;

void write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put <= 0)
            _exit(1);
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

void put(const char* bytes, std::size_t size)
{
    std::memcpy(output + output_used, bytes, size);
    output_used += size;
}

void count_line()
{
    if (++line_count % 20 != 0)
        return;
    char text[24] = {'\r'};
    char* end = std::to_chars(text + 1, text + sizeof text, line_count).ptr;
    write_all(2, text, static_cast<std::size_t>(end - text));
}

void convert(const char* next, const char* end)
{
    while (next < end) {
        auto* line_feed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
        if (!line_feed) {
            put(next, static_cast<std::size_t>(end - next));
            return;
        }
        put(next, static_cast<std::size_t>(line_feed - next));
        put("\r\n", 2);
        count_line();
        next = line_feed + 1;
    }
}

} // namespace

int main()
{
    for (;;) {
        ssize_t got = read(0, input, sizeof input);
        if (got <= 0)
            break;
        convert(input, input + got);
        if (output_used >= output_size) {
            write_all(1, output, output_used);
            output_used = 0;
        }
    }
    write_all(1, output, output_used);
    return 0;
}
