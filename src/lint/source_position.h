// Where a byte of the source stands as an editor shows it: its physical
// line (lines end at line feeds and nowhere else, so a carriage return or a
// Control-Z is a byte of its line like any other) and its column, counted
// in two ways.
#pragma once

#include <cstdint>
#include <string_view>

struct source_position {
    std::int64_t line = 1;        // from 1
    std::int64_t column = 1;      // from 1, as the GNU rule counts: tab stops every 8, one per character
    std::int64_t byte_column = 1; // from 1, one per byte
    // From 1, one per character (a tab is one), as SARIF's code points
    // count; a byte that is no part of a whole UTF-8 character counts one.
    std::int64_t character_column = 1;
    // From 1, in UTF-16 units, as editors count by default: a character
    // past U+FFFF takes two.
    std::int64_t utf16_column = 1;
};

// A stretch of one line of the source: its first byte, and where the byte
// just past its last one stands (on the same line; equal for an empty one).
struct source_range {
    source_position start;
    source_position end;
};

// Counts columns along a line a byte at a time.  A character of UTF-8 takes
// one column however many bytes it has; a byte that is no part of a whole
// UTF-8 character takes one of its own.
class column_count {
public:
    // At the first byte of line `line`.
    static column_count at_line(std::int64_t line)
    {
        column_count count;
        count.position_.line = line;
        return count;
    }

    // At `position`, which begins no character of more than one byte.
    static column_count starting_at(source_position position)
    {
        column_count count;
        count.position_ = position;
        return count;
    }

    // Where the next byte stands.
    source_position at() const { return position_; }
    void pass(unsigned char byte);
    void pass(std::string_view bytes)
    {
        for (char c : bytes)
            pass(static_cast<unsigned char>(c));
    }

private:
    source_position position_;
    int continuations_due_ = 0; // bytes still to come of the current UTF-8 character
    unsigned char lead_ = 0;    // the first byte of the current character
};
