#include "expand/jump_mnemonics.h"

#include "analysis/char_classes.h"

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

// Room for "jn" and the code, the most either writer adds to a code.
static std::string mnemonic(char* (*write)(char*, std::string_view), std::string_view code)
{
    std::string text(code.size() + 2, '\0');
    text.resize(static_cast<std::size_t>(write(text.data(), code) - text.data()));
    return text;
}

std::string direct_jump(std::string_view code)
{
    return mnemonic(write_direct_jump, code);
}

std::string inverted_jump(std::string_view code)
{
    return mnemonic(write_inverted_jump, code);
}
