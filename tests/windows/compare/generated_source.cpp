#include "generated_source.h"

#include <iterator>
#include <random>

namespace {

// The words and bytes the program reacts to, so that directives, labels,
// diagnostics, nesting and the reader's rules all come up.
std::string random_tokens(std::mt19937& random, std::size_t size)
{
    static const std::string tokens[] = {
        ".IF ", ".ELSEIF ", ".ELSE ", ".ENDIF ", ".WHILE ", ".REPEAT ", ".LOOP ", ".BREAK ", ".CNTNU ",
        ".UNTIL ", ".WEND ", ".LEND ", "<cmp ax,'>'>", "<test al,1>", ",NZ", ",PE", ",N", ",C", ",E", "lbl:",
        "x", ";", "\t", " ", "\n", "\n", "\n", "\n", "\r\n", "\r", "\x1a", std::string(1, '\0'), "\xff", "'",
        "\"", ",", "mov ax,bx", "\t.IF\t<cmp ax,bx>,E\n", "\t.ENDIF\n", "\t.WHILE\t<or cx,cx>,NZ\n", "\t.WEND\n",
    };
    std::string bytes;
    while (bytes.size() < size)
        bytes += tokens[random() % std::size(tokens)];
    return bytes;
}

std::string random_bytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Lines of every length around the reader's limit of 254 characters.
std::string long_lines(std::mt19937& random, std::size_t size)
{
    std::string bytes;
    while (bytes.size() < size) {
        bytes.append(200 + random() % 120, "xyz."[random() % 4]);
        bytes += random() % 3 == 0 ? "\r\n" : "\n";
    }
    return bytes;
}

} // namespace

std::string generated_source(std::uint32_t number)
{
    std::mt19937 random(number);
    // Most small, one in fifty large enough to cross the reader's and the
    // writer's blocks several times.
    std::size_t size = number % 50 == 0 ? 400000 + random() % 400000 : random() % 6000;
    switch (number % 5) {
    case 0:
        return random_bytes(random, size);
    case 1:
        return long_lines(random, size);
    default:
        return random_tokens(random, size);
    }
}
