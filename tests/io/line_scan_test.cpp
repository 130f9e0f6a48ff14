/*
 * Runs the two forms of a scan that copies a line while finding its line feed and counting its
 * leading blanks, copy_scanning and copy_scanning_bytewise, over the same buffers. Hand-made lines
 * go through buffer_with and expect_scan, which hold both forms to a stated result. Random bytes
 * then compare the forms with each other, the bytewise one giving the expected values.
 */
#include "io/line_scan.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>

// A line in a buffer of the pass's reach, the rest filled with `filler`.
static std::array<unsigned char, line_scan_reach> buffer_with(const std::string& line, char filler = 'x')
{
    // The line must fit in line_scan_reach bytes, as the copy below does not check its length.
    std::array<unsigned char, line_scan_reach> bytes;
    bytes.fill(static_cast<unsigned char>(filler));
    std::copy(line.begin(), line.end(), bytes.begin());
    return bytes;
}

// A length of 0 means no line feed was found in reach; the copy check then compares nothing.
static void expect_scan(const std::array<unsigned char, line_scan_reach>& bytes, std::size_t length,
                        std::size_t blanks, const std::string& what)
{
    for (auto scan_with : {copy_scanning, copy_scanning_bytewise}) {
        std::array<char, line_scan_reach> copy {};
        line_scan scan = scan_with(bytes.data(), copy.data());
        EXPECT_EQ(scan.length, length) << what;
        EXPECT_EQ(scan.blanks, blanks) << what;
        EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + static_cast<long>(scan.length), bytes.begin()))
            << what << ": the line is not copied";
    }
}

TEST(LineScan, FindsTheLineFeedAndCountsTheBlanks)
{
    struct scan_case {
        const char* what;
        std::string line;
        // Fills the bytes after the line, so a line feed or a blank there shows whether the scan
        // looks past the end.
        char filler;
        // The length includes the line feed. The blanks stop at 16: twenty spaces and "x\n" give
        // length 22, blanks 16.
        std::size_t length, blanks;
    };
    const scan_case cases[] = {
        {"an empty line", "\n", 'x', 1, 0},
        {"blanks only: the line feed ends them", " \t \n", ' ', 4, 3},
        {"a tab, then a word", "\tmov\tax,1\n", 'x', 10, 1},
        {"the line feed as the sixteenth byte", std::string(15, 'a') + "\n", 'x', 16, 0},
        {"the line feed as the seventeenth byte", std::string(16, 'a') + "\n", 'x', 17, 0},
        {"fifteen blanks", std::string(15, '\t') + ".IF\n", 'x', 19, 15},
        {"sixteen blanks are as many as it counts", std::string(20, ' ') + "x\n", 'x', 22, 16},
        {"a line of 254 with its line feed", std::string(253, 'a') + "\n", 'x', 254, 0},
        {"a line feed as the 255th byte is too far", std::string(254, 'a') + "\n", 'x', 0, 0},
        {"no line feed at all", "", 'x', 0, 0},
        {"a NUL is an ordinary byte", std::string("a\0b\n", 4), 'x', 4, 0},
        {"only the first line feed counts", "ab\ncd\n", '\n', 3, 0},
        {"bytes past the line are blanks: not counted", "\n", ' ', 1, 0},
    };
    for (const scan_case& c : cases)
        expect_scan(buffer_with(c.line, c.filler), c.length, c.blanks, c.what);
}

TEST(LineScan, AgreesWithTheBytewiseFormOnRandomBytes)
{
    std::mt19937 random(20261222);
    static const char alphabet[] = "  \t\t.ab\n\r\x1a";
    // The upper bound leaves out the literal's closing NUL: 11 bytes, so indexes 0 to 9.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2), rare(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::array<unsigned char, line_scan_reach> bytes;
        // Line feeds rare enough that some fall past the longest line.
        for (unsigned char& b : bytes) {
            char c = alphabet[pick(random)];
            // A line feed is picked once in 10 and kept once in 41, so about one byte in 410 is
            // one.
            b = static_cast<unsigned char>(c == '\n' && rare(random) != 0 ? 'a' : c);
        }
        std::array<char, line_scan_reach> fast {}, bytewise {};
        line_scan expected = copy_scanning_bytewise(bytes.data(), bytewise.data());
        line_scan got = copy_scanning(bytes.data(), fast.data());
        ASSERT_EQ(got.length, expected.length) << "round " << round;
        ASSERT_EQ(got.blanks, expected.blanks) << "round " << round;
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + static_cast<long>(got.length), bytes.begin()));
    }
}
