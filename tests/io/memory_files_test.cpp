// The files kept in memory for the page's build: its os_ forms read and
// write through these, so they must behave as files do.  memory_files.cpp
// makes no system call, so it is tested here, beside the POSIX build.
#include "io/memory_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The files and the collected streams outlive a test, so they are cleared on both sides of each
// one.
class MemoryFiles : public testing::Test {
protected:
    void SetUp() override { clear_memory_files(); }
    void TearDown() override { clear_memory_files(); }

    // Reads at most 16 bytes at a time, whatever the piece. An error (-1) ends the loop just as
    // the end of the file (0) does.
    static std::string read_all(int fd, std::size_t piece)
    {
        std::string bytes;
        char block[16];
        for (long got; (got = read_memory_file(fd, block, std::min(piece, sizeof block))) > 0;)
            bytes.append(block, static_cast<std::size_t>(got));
        return bytes;
    }
};

TEST_F(MemoryFiles, AFileIsReadWholeInPiecesOfAnySizeWithItsNulBytes)
{
    // The length is given because the text holds a NUL. The literal is split so that the f of
    // "four" is not taken as a third hex digit of \x1a.
    const std::string bytes("one\0two\r\nthree\x1a" "four", 19);
    put_memory_file("NAME.A", bytes);
    // The 19 bytes divide evenly only by 1: pieces of 5 end with a read of 4, pieces of 16 with a
    // read of 3.
    for (std::size_t piece : {1u, 5u, 16u}) {
        int fd = open_memory_file("NAME.A");
        ASSERT_GE(fd, 3) << "piece " << piece;
        EXPECT_EQ(read_all(fd, piece), bytes) << "piece " << piece;
        // Tells a true end from a failed read, which read_all cannot.
        EXPECT_EQ(read_memory_file(fd, nullptr, 0), 0) << "at the end";
        EXPECT_TRUE(close_memory_file(fd));
    }
}

TEST_F(MemoryFiles, AMissingFileCannotBeOpenedAndAClosedDescriptorIsUnusable)
{
    EXPECT_EQ(open_memory_file("NAME.A"), -1);
    put_memory_file("NAME.A", "x");
    int fd = open_memory_file("NAME.A");
    ASSERT_TRUE(close_memory_file(fd));
    char byte;
    EXPECT_EQ(read_memory_file(fd, &byte, 1), -1);
    EXPECT_FALSE(write_memory_file(fd, "y", 1));
    EXPECT_FALSE(close_memory_file(fd));
    EXPECT_EQ(memory_file_name(fd), nullptr);
}

TEST_F(MemoryFiles, CreatingEmptiesAFileAndWritesAppendToIt)
{
    put_memory_file("NAME.ASM", "old output");
    int fd = create_memory_file("NAME.ASM");
    ASSERT_NE(memory_file_name(fd), nullptr);
    EXPECT_EQ(*memory_file_name(fd), "NAME.ASM");
    // The old content is gone on creation, before anything is written.
    EXPECT_EQ(*find_memory_file("NAME.ASM"), "");
    EXPECT_TRUE(write_memory_file(fd, "a\r\n", 3));
    // The count of 2 takes in the NUL, which must be stored like other bytes.
    EXPECT_TRUE(write_memory_file(fd, "b\0", 2));
    EXPECT_EQ(*find_memory_file("NAME.ASM"), std::string("a\r\nb\0", 5));
}

TEST_F(MemoryFiles, StandardStreamsCollectApartAndClearingEmptiesEverything)
{
    // Descriptors 1 and 2 take writes without being opened first.
    EXPECT_TRUE(write_memory_file(1, "out", 3));
    EXPECT_TRUE(write_memory_file(2, "\r20", 3));
    EXPECT_TRUE(write_memory_file(2, "\r1: .ENDIF w/o .IF\n", 19));
    char byte;
    EXPECT_EQ(read_memory_file(0, &byte, 1), 0) << "standard input is empty";
    EXPECT_EQ(memory_standard_output(), "out");
    EXPECT_EQ(memory_standard_error(), "\r20\r1: .ENDIF w/o .IF\n");
    put_memory_file("NAME.A", "x");
    clear_memory_files();
    EXPECT_EQ(memory_standard_output(), "");
    EXPECT_EQ(memory_standard_error(), "");
    EXPECT_EQ(find_memory_file("NAME.A"), nullptr);
}

} // namespace
