#include "expand/jump_mnemonics.h"

#include <cstring>

#include "driver/line_reader.h"

// A code is a run of letters from one line, so "jn", the longest code and
// a terminator always fit: no mnemonic is ever cut short.
static char direct_jump_text[max_line_length + 3];
static char inverted_jump_text[max_line_length + 3];

static std::string_view lowered_jump(char* into, std::string_view prefix, std::string_view code)
{
    std::memcpy(into, prefix.data(), prefix.size());
    std::memcpy(into + prefix.size(), code.data(), code.size());
    std::size_t length = prefix.size() + code.size();
    into[length] = '\0';
    for (std::size_t i = 0; i < length; ++i)
        if (into[i] >= 'A' && into[i] <= 'Z')
            into[i] = static_cast<char>(into[i] - 'A' + 'a');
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
