#include "expand/jump_mnemonics.h"

#include "analysis/char_classes.h"
#include "io/line_reader.h"

// Lowered as it is copied: the pieces are a few characters long.
static char* put_lowered(char* into, std::string_view piece)
{
    for (char c : piece)
        *into++ = lowered(c);
    return into;
}

char* write_direct_jump(char* into, std::string_view code)
{
    *into++ = 'j';
    return put_lowered(into, code);
}

char* write_inverted_jump(char* into, std::string_view code)
{
    // Parity even and parity odd are each other's inverse, and "NPE" is no
    // 8086 condition, so these two have fixed answers.
    if (code == "PE")
        return put_lowered(into, "jpo");
    if (code == "PO")
        return put_lowered(into, "jpe");
    *into++ = 'j';
    if (code.starts_with('N'))
        return put_lowered(into, code.substr(1));
    *into++ = 'n';
    return put_lowered(into, code);
}

// A code is a run of letters from one line, so "jn", the longest code and
// a terminator always fit: no mnemonic is ever cut short.
static char direct_jump_text[max_line_length + 3];
static char inverted_jump_text[max_line_length + 3];

static std::string_view terminated(char* text, char* end)
{
    *end = '\0';
    return {text, static_cast<std::size_t>(end - text)};
}

std::string_view direct_jump(std::string_view code)
{
    return terminated(direct_jump_text, write_direct_jump(direct_jump_text, code));
}

std::string_view inverted_jump(std::string_view code)
{
    return terminated(inverted_jump_text, write_inverted_jump(inverted_jump_text, code));
}
