#include "lsp/framing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A header line longer than this is no header of the protocol's: it is
// dropped as it is read, so that it cannot fill memory.
constexpr std::size_t longest_header_line = 8192;
constexpr std::size_t read_block = 1 << 16;

constexpr std::string_view length_name = "content-length:";

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where "Content-Length:" begins in `line`, in any case; npos when nowhere.
// A header after a body that was shorter than its Content-Length said
// stands behind the rest of that body on the same line, and is found there.
std::size_t find_length_name(std::string_view line)
{
    for (std::size_t at = 0; at + length_name.size() <= line.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; same && i < length_name.size(); ++i)
            same = lower(line[at + i]) == length_name[i];
        if (same)
            return at;
    }
    return std::string_view::npos;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The decimal value of a Content-Length, blanks around it allowed; false
// for anything else, or for a value past what any stream could hold.
bool parse_length(std::string_view value, std::size_t& length)
{
    while (!value.empty() && is_blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && is_blank(value.back()))
        value.remove_suffix(1);
    if (value.empty() || value.size() > 18)
        return false;
    std::uint64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    length = static_cast<std::size_t>(number);
    return true;
}

} // namespace

std::size_t bytes_in_memory::read(char* into, std::size_t room)
{
    std::size_t taken = std::min(room, bytes_.size());
    std::memcpy(into, bytes_.data(), taken);
    bytes_.remove_prefix(taken);
    return taken;
}

// Moves what is left of the buffer to its front and reads a block more.
bool message_reader::fill()
{
    buffer_.erase(0, at_);
    at_ = 0;
    std::size_t kept = buffer_.size();
    buffer_.resize(kept + read_block);
    std::size_t got = source_.read(buffer_.data() + kept, read_block);
    buffer_.resize(kept + got);
    return got > 0;
}

// One line without its line feed or the carriage return before it; false
// when the stream ended before a line feed.  Of a line too long for a header
// only its first bytes are kept.
bool message_reader::read_line(std::string& line, bool& too_long)
{
    line.clear();
    too_long = false;
    for (;;) {
        const char* start = buffer_.data() + at_;
        std::size_t left = buffer_.size() - at_;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', left));
        std::size_t piece = feed ? static_cast<std::size_t>(feed - start) : left;
        std::size_t room = longest_header_line - line.size();
        line.append(start, std::min(piece, room));
        too_long = too_long || piece > room;
        at_ += feed ? piece + 1 : piece;
        if (feed) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (!fill())
            return false;
    }
}

// Reads header lines up to the empty line that ends them.  Empty lines
// before the first header line are passed over.
message_reader::header_result message_reader::read_header(std::size_t& length)
{
    std::string line;
    bool too_long = false;
    bool seen_any = false;
    bool has_length = false;
    for (;;) {
        if (!read_line(line, too_long))
            return seen_any || !line.empty() ? header_result::cut_short : header_result::end;
        if (line.empty() && !too_long) {
            if (!seen_any)
                continue;
            return has_length ? header_result::length_found : header_result::no_length;
        }
        seen_any = true;
        std::size_t name = find_length_name(line);
        if (name == std::string::npos)
            continue;
        has_length = parse_length(std::string_view(line).substr(name + length_name.size()), length);
    }
}

frame message_reader::read_body(std::size_t length)
{
    frame read;
    read.status = frame_status::message;
    read.body.reserve(length);
    while (read.body.size() < length) {
        if (at_ == buffer_.size() && !fill()) {
            read.status = frame_status::cut_short;
            read.body.clear();
            return read;
        }
        std::size_t piece = std::min(length - read.body.size(), buffer_.size() - at_);
        read.body.append(buffer_, at_, piece);
        at_ += piece;
    }
    return read;
}

// Passes over a body without keeping it; false when the stream ended first.
bool message_reader::skip_body(std::size_t length)
{
    while (length > 0) {
        if (at_ == buffer_.size() && !fill())
            return false;
        std::size_t piece = std::min(length, buffer_.size() - at_);
        at_ += piece;
        length -= piece;
    }
    return true;
}

frame message_reader::next()
{
    std::size_t length = 0;
    switch (read_header(length)) {
    case header_result::end: return {frame_status::end, {}, 0};
    case header_result::cut_short: return {frame_status::cut_short, {}, 0};
    case header_result::no_length: return {frame_status::no_length, {}, 0};
    case header_result::length_found: break;
    }
    if (length <= largest_body_)
        return read_body(length);
    bool whole = skip_body(length);
    return {whole ? frame_status::too_large : frame_status::cut_short, {}, length};
}

std::string framed(std::string_view body)
{
    std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    message += body;
    return message;
}
