// Where text goes: the output file and standard error.  Both turn every
// line feed into a carriage return and a line feed and change nothing else.
// The output file is written in large blocks; standard error is written at
// the end of every text, so each one shows at once and in order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct text_sink {
    int fd = -1;
    std::string* capture = nullptr; // when set, bytes collect here instead of on fd
    bool buffered = true;
    bool failed = false;            // a write or the close failed
    std::size_t used = 0;
    // Larger than the reader's block: fewer, larger writes cost the file
    // system less per byte.
    char block[1 << 18];
};

extern text_sink output_file;
extern text_sink standard_error;

void attach_sink(text_sink& sink, int fd, bool buffered);
void capture_sink(text_sink& sink, std::string* into, bool buffered);

void write_text(text_sink& sink, std::string_view text);

// The same for a text whose only line feed, if any, is its last character,
// as every line the reader delivers: no search for line feeds is needed.
void write_line(text_sink& sink, std::string_view line);

// Bytes already in the file's line ends, passed on as they stand.
void write_bytes(text_sink& sink, std::string_view bytes);
void flush_sink(text_sink& sink);

// Flushes and closes the descriptor; false when anything ever failed.
bool close_sink(text_sink& sink);
