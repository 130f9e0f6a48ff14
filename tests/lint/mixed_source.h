// Sources pieced together from the bytes that matter to the reader, label
// splitting and expansion: the same source for the same seed on every run.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

inline std::string mixed_source(unsigned seed)
{
    static const std::string pieces[] = {
        "\t.IF <cmp ax,1>,E", "\t.ELSE", "\t.ENDIF", "\t.WHILE ,NZ", "\t.WEND", "\t.BREAK", "lbl:", "x",
        "\tnop", " ", "\n", "\n", "\r", "\x1a", std::string(120, 'a'), ";", "'", "<", ",", ".x", "_f1:",
    };
    std::string source;
    for (unsigned i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        source += pieces[(seed >> 16) % std::size(pieces)];
    }
    return source;
}

// The physical line of a source's last byte, as an editor numbers it.
inline std::int64_t physical_lines(const std::string& bytes)
{
    std::int64_t lines = 1;
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
        lines += bytes[at] == '\n';
    return lines;
}
