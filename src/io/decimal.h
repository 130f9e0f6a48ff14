// Decimal text of a number, without leading blanks or zeros.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// Room for any 64-bit number and its sign.
inline constexpr std::size_t max_decimal_length = 20;

// "00" to "99": two digits per division halves the divisions, and every
// directive writes one or two numbers.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of digits from the number of bits, without a division.
inline std::size_t decimal_digit_count(std::uint64_t magnitude)
{
    // The least number of each count of digits; 0 has one digit too.
    static constexpr std::uint64_t least_with_digits[] = {
        0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
        10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
        1000000000000000, 10000000000000000, 100000000000000000, 1000000000000000000,
        10000000000000000000u};
    // 1233 / 4096 is just above log10(2), so this is the count or one more.
    std::size_t count = (static_cast<std::size_t>(std::bit_width(magnitude)) * 1233 >> 12) + 1;
    return count - (magnitude < least_with_digits[count - 1] ? 1 : 0);
}

// Writes the digits at `into` and returns their end.
inline char* write_decimal(char* into, std::int64_t value)
{
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *into++ = '-';
        magnitude = 0 - magnitude;
    }
    char* end = into + decimal_digit_count(magnitude);
    char* at = end;
    for (; magnitude >= 100; magnitude /= 100) {
        at -= 2;
        std::memcpy(at, digit_pairs + 2 * (magnitude % 100), 2);
    }
    if (magnitude >= 10)
        std::memcpy(at - 2, digit_pairs + 2 * magnitude, 2);
    else
        at[-1] = static_cast<char>('0' + magnitude);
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
