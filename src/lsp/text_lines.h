// The lines of a document as a client counts them, and the ways a position
// within a line can be counted.  A client's lines end at a line
// feed, a carriage return, or both together; varno's physical lines end at
// line feeds alone, so the checker's findings (a physical line and a byte
// column) are turned into byte offsets first, and offsets into the client's
// positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How the characters of a line are counted: UTF-16 code units (the
// protocol's default, which every client takes), or bytes of UTF-8.  A
// byte that is no part of a well-formed UTF-8 character counts as one unit.
enum class position_encoding { utf16, utf8 };

struct text_position {
    std::int64_t line = 0;      // from 0
    std::int64_t character = 0; // from 0, in the session's encoding
};

class text_lines {
public:
    // The text is not copied: it must outlive this and stay unchanged.
    explicit text_lines(std::string_view text);

    std::int64_t line_count() const { return static_cast<std::int64_t>(starts_.size()); }

    // The byte offset of a position.  A line past the last is the end of the
    // text, a character past the end of its line that end, and a character
    // inside a character of two code units the start of that character.
    std::size_t offset_of(text_position position, position_encoding encoding) const;
    // The position of a byte offset (one past the end: the end).
    text_position position_of(std::size_t offset, position_encoding encoding) const;

    // The offset of the byte at `byte_column` (from 1) of physical line
    // `line` (from 1, lines ended by line feeds alone), as the checker
    // places what it finds; the end of the text for a place past it.
    std::size_t physical_offset(std::int64_t line, std::int64_t byte_column) const;

    // The line's bytes, without its line end.
    std::string_view line_text(std::int64_t line) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;          // the client's lines
    std::vector<std::size_t> physical_starts_; // after each line feed
};

// The units of `encoding` that the bytes take.
std::int64_t units_in(std::string_view bytes, position_encoding encoding);
