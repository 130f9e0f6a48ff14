// The character classes, on bytes taken as unsigned values.  Only the 52
// ASCII letters are letters, whatever the code page.  Every line meets these
// tests several times, so each is one look-up in a table made at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum char_class : unsigned char {
    class_whitespace = 1,  // space, tab, line feed, carriage return
    class_letter = 2,      // A to Z, a to z
    class_digit = 4,       // 0 to 9
    class_label_start = 8, // a letter, "_", "?", "$", "@"
    // The bytes the operand scan stops at, so that it passes every other
    // byte with one look-up.
    class_quote = 16,       // "'" and the double quote
    class_close_angle = 32, // ">"
    class_comma = 64,       // ","
    // What an assembler takes as part of a name: letters, digits and
    // "_" "." "$" "?" "@" "#" "~".
    class_name_part = 128,
};

inline constexpr std::array<unsigned char, 256> char_classes = [] {
    std::array<unsigned char, 256> table {};
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        table[c] |= class_whitespace;
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<std::size_t>(c)] |= class_letter | class_label_start;
        table[static_cast<std::size_t>(c - 'A' + 'a')] |= class_letter | class_label_start;
    }
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] |= class_digit;
    for (unsigned char c : {'_', '?', '$', '@'})
        table[c] |= class_label_start;
    table['\''] |= class_quote;
    table['"'] |= class_quote;
    table['>'] |= class_close_angle;
    table[','] |= class_comma;
    for (int c = 0; c < 256; ++c)
        if (table[static_cast<std::size_t>(c)] & (class_letter | class_digit))
            table[static_cast<std::size_t>(c)] |= class_name_part;
    for (unsigned char c : {'_', '.', '$', '?', '@', '#', '~'})
        table[c] |= class_name_part;
    return table;
}();

inline bool has_class(unsigned char c, char_class wanted)
{
    return (char_classes[c] & wanted) != 0;
}

inline bool is_whitespace(unsigned char c)
{
    return has_class(c, class_whitespace);
}

inline bool is_letter(unsigned char c)
{
    return has_class(c, class_letter);
}

inline bool is_digit(unsigned char c)
{
    return has_class(c, class_digit);
}

// The two bytes that part words on a line: blank and tab.
inline bool is_blank_or_tab(char c)
{
    return c == ' ' || c == '\t';
}

inline bool is_name_char(char c)
{
    return has_class(static_cast<unsigned char>(c), class_name_part);
}

// The position of the first byte at or after `at` that is no whitespace, or
// the end of the text.
inline std::size_t skip_whitespace(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_whitespace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// The text without the whitespace at either end.
inline std::string_view trimmed(std::string_view text)
{
    std::size_t start = skip_whitespace(text, 0);
    std::size_t end = text.size();
    while (end > start && is_whitespace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

// An ASCII capital in lower case; every other byte as it is.
inline char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
