// Decimal text of a number, without leading blanks or zeros.
#pragma once

#include <cstdint>
#include <string_view>

// Room for any 64-bit number and its sign.
inline constexpr std::size_t max_decimal_length = 20;

// Writes the digits at `into` and returns their end.  Plain division by ten:
// the numbers here are short, and the library's general conversion costs
// more than the digits themselves.
inline char* write_decimal(char* into, std::int64_t value)
{
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *into++ = '-';
        magnitude = 0 - magnitude;
    }
    std::size_t count = 1;
    for (std::uint64_t rest = magnitude / 10; rest != 0; rest /= 10)
        ++count;
    char* end = into + count;
    for (char* at = end; at != into; magnitude /= 10)
        *--at = static_cast<char>('0' + magnitude % 10);
    return end;
}

struct decimal_text {
    char digits[max_decimal_length];
    std::size_t length;

    explicit decimal_text(std::int64_t value)
    {
        length = static_cast<std::size_t>(write_decimal(digits, value) - digits);
    }
    std::string_view view() const { return {digits, length}; }
};
