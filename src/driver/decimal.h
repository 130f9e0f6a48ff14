// Decimal text of a number, without leading blanks or zeros.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

struct decimal_text {
    char digits[24];
    std::size_t length;

    explicit decimal_text(std::int64_t value)
    {
        length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    }
    std::string_view view() const { return {digits, length}; }
};
