/*
 * Matches whole words against a fixed upper-case list: "dw" becomes "DW" and matches, "dwx" does
 * not.
 */
#include "lint/assembler_words.h"

#include "lint/message_text.h"

bool is_data_word(std::string_view word)
{
    std::string upper = upper_case(word);
    for (std::string_view data : {"DB", "DW", "DD", "DQ", "DT", "RESB", "RESW", "RESD", "RB", "RW", "RD", "TIMES"})
        if (upper == data)
            return true;
    return false;
}
