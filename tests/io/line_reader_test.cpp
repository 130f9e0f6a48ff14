/*
 * Checks how source bytes are cut into lines, from memory and from a file. Each source is read
 * twice, once with read_line alone and once with take_line_copying first, and both must deliver
 * the same lines. Cases written out by hand cover the rules one by one; long random sources are
 * then compared with reference_reader, which applies those rules a character at a time.
 */
#include "io/line_reader.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "io/line_scan.h"
#include "io/os_layer.h"
#include "support/run_varno.h"

using lines = std::vector<std::string>;

static lines read_all_lines(line_reader& reader)
{
    lines delivered;
    while (read_line(reader))
        delivered.emplace_back(current_line(reader));
    return delivered;
}

// As the line loop reads: the one-pass road first, the reader's own when it
// declines.  A line the road takes must also lie copied in the destination.
static lines read_all_lines_copying(line_reader& reader)
{
    lines delivered;
    char copy[line_scan_reach];
    for (;;) {
        // A length of 0 means the one-pass road declined and read_line must serve this line
        // instead. Only when that fails too is the input at its end.
        line_scan scan = take_line_copying(reader, copy);
        if (scan.length > 0)
            EXPECT_EQ(std::string_view(copy, scan.length), current_line(reader));
        else if (!read_line(reader))
            return delivered;
        delivered.emplace_back(current_line(reader));
    }
}

static lines read_from_memory(const std::string& bytes)
{
    auto reader = std::make_unique<line_reader>();
    attach_source_bytes(*reader, bytes);
    lines delivered = read_all_lines(*reader);
    // The first reader has used up its input, so the second road starts on a fresh one over the
    // same bytes.
    auto copying = std::make_unique<line_reader>();
    attach_source_bytes(*copying, bytes);
    EXPECT_EQ(read_all_lines_copying(*copying), delivered) << "the one-pass road differs";
    return delivered;
}

static std::string times(std::size_t count, char c)
{
    return std::string(count, c);
}

struct reader_case {
    const char* what;
    std::string source;
    lines expected;
};

TEST(LineReader, DeliversLinesByTheReadingRules)
{
    std::string high;
    // The counter is an int because an unsigned char could never exceed 255 and the loop would not
    // end.
    for (int c = 128; c <= 255; ++c)
        high += static_cast<char>(c);
    const std::string x252 = times(252, 'x'), x253 = times(253, 'x'), x254 = times(254, 'x');
    // A piece ends after 254 characters taken, and dropped carriage returns count. 252 letters
    // with CR LF just fit; with 253 the CR is the 254th, so the line feed is left over and comes
    // as a line of its own. 600 letters split into 254, 254 and 92.
    const reader_case cases[] = {
        {"empty source", "", {}},
        {"line feed ends a line", "a\nb\n", {"a\n", "b\n"}},
        {"carriage return mid-line dropped", "ab\rc\r\n", {"abc\n"}},
        {"252 with CR LF in one piece", x252 + "\r\n", {x252 + "\n"}},
        {"253 with CR LF: the CR is the 254th", x253 + "\r\nz\n", {x253, "\n", "z\n"}},
        {"254 with LF alone", x254 + "\n", {x254, "\n"}},
        {"long line in pieces", times(600, 'y'), {times(254, 'y'), times(254, 'y'), times(92, 'y')}},
        {"Control-Z at the start ends input", "\x1a" "abc\n", {}},
        {"Control-Z inside a line splits it", "ab\x1a" "cd\n", {"ab", "cd\n"}},
        {"Control-Z after final CR LF", "ab\r\n\x1a" "junk\n", {"ab\n"}},
        {"last line without line feed", "a\nlast", {"a\n", "last"}},
        {"NUL is an ordinary character", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
        {"bytes 128 to 255 kept", high + "\n", {high + "\n"}},
        {"254 carriage returns deliver an empty line", times(254, '\r') + "x\n", {"", "x\n"}},
        {"Control-Z after carriage returns ends input", times(253, '\r') + "\x1a" "x\n", {}},
        {"carriage returns alone join lines", "a\rb\rc", {"abc"}},
    };
    for (const reader_case& c : cases)
        EXPECT_EQ(read_from_memory(c.source), c.expected) << c.what;
}

// The reading rules taken literally, one character at a time.
static lines reference_reader(const std::string& bytes)
{
    lines delivered;
    std::size_t at = 0;
    for (;;) {
        std::string line;
        // Counts every character consumed, also those that never reach the line, so it can be
        // larger than the line's length.
        std::size_t taken = 0;
        bool control_z = false;
        while (taken < max_line_length && at < bytes.size()) {
            char c = bytes[at++];
            ++taken;
            if (c == '\r')
                continue;
            // Control-Z is consumed and ends the piece. After "ab" it delivers "ab", and the next
            // piece starts behind it.
            if (c == '\x1a') {
                control_z = true;
                break;
            }
            line += c;
            if (c == '\n')
                break;
        }
        // An empty piece means the end of input, with one exception: 254 carriage returns fill a
        // piece and leave nothing, yet reading goes on. If the 254th character is a Control-Z, the
        // input does end.
        if (line.empty() && !(taken == max_line_length && !control_z))
            return delivered;
        delivered.push_back(line);
    }
}

static std::string random_source(std::mt19937& random, std::size_t size)
{
    // Mostly text, with runs of carriage returns and letters long enough to
    // meet the 254-character rule, and a rare Control-Z (one at the start of
    // a line ends the input), also across the reader's block boundaries.
    static const char alphabet[] = "abc \t.\n\n\r\r\r";
    std::string bytes;
    // Runs go up to 400, well past 254. A run of 0 adds nothing, and the loop simply draws again.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2), run(0, 400), rare(0, 3000);
    while (bytes.size() < size) {
        char c = rare(random) == 0 ? '\x1a' : alphabet[pick(random)];
        // Only carriage returns and the letter a come in runs. The last one may carry the text up
        // to 399 bytes past the wanted size.
        bytes.append(c == '\r' || c == 'a' ? static_cast<std::size_t>(run(random)) : 1, c);
    }
    return bytes;
}

TEST(LineReader, FileAndMemoryAgreeWithTheLiteralRules)
{
    std::mt19937 random(20261222);
    scratch_directory scratch;
    for (int round = 0; round < 20; ++round) {
        std::string bytes = random_source(random, 200000);
        // The expected lines are worked out once, and all four readings of this round must match
        // them.
        lines expected = reference_reader(bytes);
        EXPECT_EQ(read_from_memory(bytes), expected) << "round " << round;

        scratch.write("source", bytes);
        std::string name = (scratch / "source").string();
        int fd = os_open_source(name);
        ASSERT_GE(fd, 0);
        auto reader = std::make_unique<line_reader>();
        attach_source(*reader, fd);
        EXPECT_EQ(read_all_lines(*reader), expected) << "round " << round;
        os_close(fd);
        // The first reader has moved the old descriptor to the end, so the file is opened again to
        // read from its start.
        fd = os_open_source(name);
        ASSERT_GE(fd, 0);
        auto copying = std::make_unique<line_reader>();
        attach_source(*copying, fd);
        EXPECT_EQ(read_all_lines_copying(*copying), expected) << "round " << round << ", one-pass road";
        os_close(fd);
    }
}
