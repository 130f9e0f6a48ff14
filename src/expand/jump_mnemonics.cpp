#include "expand/jump_mnemonics.h"

#include <cstring>

#include "analysis/char_classes.h"
#include "driver/io/line_reader.h"

// A code is a run of letters from one line, so "jn", the longest code and
// a terminator always fit: no mnemonic is ever cut short.
static char direct_jump_text[max_line_length + 3];
static char inverted_jump_text[max_line_length + 3];

// Lowered as it is copied: the pieces are a few characters long.
static std::string_view lowered_jump(char* into, std::string_view prefix, std::string_view code)
{
    std::size_t length = 0;
    for (char c : prefix)
        into[length++] = lowered(c);
    for (char c : code)
        into[length++] = lowered(c);
    into[length] = '\0';
    return {into, length};
}

std::string_view direct_jump(std::string_view code)
{
    return lowered_jump(direct_jump_text, "j", code);
}

std::string_view inverted_jump(std::string_view code)
{
    // Parity even and parity odd are each other's inverse, and "NPE" is no
    // 8086 condition, so these two have fixed answers.
    if (code == "PE")
        return "jpo";
    if (code == "PO")
        return "jpe";
    if (code.starts_with('N'))
        return lowered_jump(inverted_jump_text, "j", code.substr(1));
    return lowered_jump(inverted_jump_text, "jn", code);
}
