// Where varnolint takes the source's bytes from, in order and a block at a
// time: a file, read as the run goes so that the source is never held
// whole, or bytes in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

class source_input {
public:
    // The bytes are not copied: they must outlive the input.
    explicit source_input(std::string_view bytes) : bytes_(bytes) {}
    explicit source_input(int fd) : fd_(fd) {}
    // Bytes from a reader that cannot go back, as a pipe: `read` puts up to
    // `room` bytes at `into` and says how many, 0 at the end.
    explicit source_input(std::function<std::size_t(char* into, std::size_t room)> read) : read_(std::move(read)) {}

    // Up to `room` of the next bytes; 0 at the end, or once a read failed.
    std::size_t read(char* into, std::size_t room);
    // Back to the first byte, for another reading; false when the input
    // cannot go back (a pipe).
    bool rewind();
    bool failed() const { return failed_; }

private:
    std::string_view bytes_;
    std::size_t taken_ = 0;
    int fd_ = -1;
    std::function<std::size_t(char*, std::size_t)> read_;
    bool failed_ = false;
};
