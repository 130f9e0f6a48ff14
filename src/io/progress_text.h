// The text of the progress count, a carriage return and the number.  The
// numbers shown come twenty apart, one after another, so each is made from
// the one before by adding two to its tens; only a first number, one that
// gains a digit or one that does not follow is written out anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/decimal.h"

struct progress_text {
    char text[1 + max_decimal_length] = {'\r'};
    std::size_t length = 0;
    std::int64_t number = 0;
};

// Adds twenty to the number shown; false when that would take a digit
// more, or the number has no tens to add to.
inline bool add_twenty(progress_text& shown)
{
    if (shown.number < 10)
        return false;
    std::size_t at = shown.length - 2; // the tens: the units stay as they are
    shown.text[at] = static_cast<char>(shown.text[at] + 2);
    while (shown.text[at] > '9') {
        shown.text[at] = static_cast<char>(shown.text[at] - 10);
        if (--at == 0)
            return false;
        shown.text[at] = static_cast<char>(shown.text[at] + 1);
    }
    return true;
}

// The text of `number`, kept as the one shown.
inline std::string_view progress_text_of(progress_text& shown, std::int64_t number)
{
    if (number != shown.number + 20 || !add_twenty(shown))
        shown.length = static_cast<std::size_t>(write_decimal(shown.text + 1, number) - shown.text);
    shown.number = number;
    return {shown.text, shown.length};
}
