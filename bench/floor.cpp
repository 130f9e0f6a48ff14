// floor EXPECTED [quiet] < IN > OUT: the least work a program that turns IN into
// VARNO's output can do.  It reads IN in the blocks VARNO reads, finds every
// line feed and writes "\r" and the line count to standard error on every
// twentieth line, as VARNO does, and writes the bytes of EXPECTED (VARNO's
// output for IN, prepared beforehand and mapped in one call) in the blocks
// VARNO writes, as far as the input read so far has come.  So it pays for
// reading, line finding, progress and writing, and for nothing else.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same block sizes as VARNO's reader and output file.
constexpr std::size_t input_size = 1 << 16;
constexpr std::size_t output_size = 1 << 18;
char input[input_size];
long line_count;
bool quiet;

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

void count_line()
{
    if (++line_count % 20 != 0 || quiet)
        return;
    char text[24] = {'\r'};
    char* end = std::to_chars(text + 1, text + sizeof text, line_count).ptr;
    write_all(2, text, static_cast<std::size_t>(end - text));
}

void count_lines(const char* next, const char* end)
{
    while (auto* line_feed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)))) {
        count_line();
        next = line_feed + 1;
    }
}

std::size_t file_size(int fd)
{
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor EXPECTED [quiet] < IN > OUT\n");
        return 2;
    }
    quiet = argc > 2 && std::strcmp(argv[2], "quiet") == 0;
    int expected_fd = open(argv[1], O_RDONLY);
    std::size_t expected_size = expected_fd < 0 ? 0 : file_size(expected_fd);
    std::size_t input_total = std::max<std::size_t>(file_size(0), 1);
    const char* expected = "";
    if (expected_size > 0) {
        void* map = mmap(nullptr, expected_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, expected_fd, 0);
        if (map == MAP_FAILED)
            return 1;
        expected = static_cast<const char*>(map);
    }
    std::size_t input_read = 0, written = 0;
    for (;;) {
        ssize_t got = read(0, input, sizeof input);
        if (got <= 0)
            break;
        count_lines(input, input + got);
        input_read += static_cast<std::size_t>(got);
        // The share of the output that the input read so far stands for
        // (the product fits: the bench's files are far below 4 GB).
        std::size_t due = std::min(expected_size, expected_size * input_read / input_total);
        for (; due - written >= output_size; written += output_size)
            write_all(1, expected + written, output_size);
    }
    write_all(1, expected + written, expected_size - written);
    return 0;
}
