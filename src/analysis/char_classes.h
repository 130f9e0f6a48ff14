// The character classes, on bytes taken as unsigned values.  Only the 52
// ASCII letters are letters, whatever the code page.
#pragma once

inline bool is_whitespace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool is_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
