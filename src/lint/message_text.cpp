/*
 * Builds new strings for use inside messages; upper-casing tests the range a to z itself, so bytes
 * outside ASCII stay as they are whatever the locale.
 */
#include "lint/message_text.h"

#include "io/decimal.h"

std::string quoted(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size() + 2);
    shown += '\'';
    shown += text;
    shown += '\'';
    return shown;
}

std::string number_text(std::int64_t number)
{
    return std::string(decimal_text(number).view());
}

std::string upper_case(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
