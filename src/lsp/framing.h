// The base protocol's framing: each message is a header of "Name: value"
// lines, each ended by CR LF, an empty line, and then a body of exactly
// Content-Length bytes.  The reader takes messages off a stream of bytes
// that may hold anything: a fault in one header or body is reported as a
// frame of its own and the reader goes on with what follows, so that no
// byte sequence stops it before the stream ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the reader takes its bytes from: standard input, or bytes in memory.
class byte_source {
public:
    virtual ~byte_source() = default;
    // Up to `room` bytes into `into`: the count, 0 at the end (or a failed read).
    virtual std::size_t read(char* into, std::size_t room) = 0;
};

class bytes_in_memory final : public byte_source {
public:
    explicit bytes_in_memory(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(char* into, std::size_t room) override;

private:
    std::string_view bytes_;
};

enum class frame_status {
    message,       // a whole body, in `body`
    no_length,     // a header without a Content-Length that could be read
    too_large,     // a body longer than the reader takes; it was skipped unread
    cut_short,     // the stream ended inside a header or a body
    end,           // the stream ended between messages
};

struct frame {
    frame_status status = frame_status::end;
    std::string body;
    std::size_t declared_length = 0; // the Content-Length, for too_large
};

class message_reader {
public:
    // The longest body taken whole: enough for a source of millions of lines.
    static constexpr std::size_t default_largest_body = std::size_t {64} << 20;

    explicit message_reader(byte_source& source, std::size_t largest_body = default_largest_body)
        : source_(source), largest_body_(largest_body)
    {
    }

    frame next();

private:
    enum class header_result { length_found, no_length, cut_short, end };

    header_result read_header(std::size_t& length);
    bool read_line(std::string& line, bool& too_long);
    bool fill();
    frame read_body(std::size_t length);
    bool skip_body(std::size_t length);

    byte_source& source_;
    std::size_t largest_body_;
    std::string buffer_;
    std::size_t at_ = 0; // the next unread byte of buffer_
};

// A body with its header, as the server writes it.
std::string framed(std::string_view body);
