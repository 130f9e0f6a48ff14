// The source file as an editor sees it: its bytes, and the physical line
// and column of any byte in it.  Lines end at line feeds and nowhere else,
// as editors count them; a carriage return or a Control-Z is a byte of
// its line like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct source_position {
    std::int64_t line = 1;   // from 1
    std::int64_t column = 1; // from 1, in bytes
};

class source_text {
public:
    explicit source_text(std::string bytes);

    std::string_view bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    source_position position_of(std::size_t offset) const;

private:
    std::string bytes_;
    std::vector<std::size_t> line_starts_; // the offset of every line's first byte
};
